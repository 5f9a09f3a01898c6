#include "app/JournalFTP.h"

#include <richedit.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/core/Affichage.h"

void TJournalFTP::SetFenetre(HWND Window) {
  std::lock_guard<std::mutex> lock(FLock);
  FFenetre = Window;
  if (FFenetre && !FFile.empty() && !FPoste) FPoste = ::PostMessageW(FFenetre, WM_STATUT, StatutLot, 0) != FALSE;
}

void TJournalFTP::Enfile(bool Reponse, const String& Valeur) {
  std::lock_guard<std::mutex> lock(FLock);
  FFile.push_back({Reponse ? GenreReponse : GenreCommande, Valeur});
  if (!FPoste && !FParLots && FFenetre) FPoste = ::PostMessageW(FFenetre, WM_STATUT, StatutLot, 0) != FALSE;
}

void TJournalFTP::SetParLots(bool Value) {
  std::lock_guard<std::mutex> lock(FLock);
  FParLots = Value;
  if (!FParLots && !FFile.empty() && !FPoste && FFenetre)
    FPoste = ::PostMessageW(FFenetre, WM_STATUT, StatutLot, 0) != FALSE;
}

std::size_t TJournalFTP::EnAttente() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FFile.size();
}

void TJournalFTP::Vide() {
  std::deque<TLigne> lignes;
  {
    std::lock_guard<std::mutex> lock(FLock);
    lignes.swap(FFile);
    FPoste = false;
  }
  if (!lignes.empty()) Affiche(lignes);
}

void TJournalFTP::Ajoute(bool Reponse, const String& Valeur) {
  std::deque<TLigne> lignes;
  {
    std::lock_guard<std::mutex> lock(FLock);
    lignes.swap(FFile);
    FPoste = false;
  }
  lignes.push_back({Reponse ? GenreReponse : GenreCommande, Valeur});
  Affiche(lignes);
}

void TJournalFTP::AjouteNote(const String& Texte, bool Erreur) {
  std::deque<TLigne> lignes;
  {
    std::lock_guard<std::mutex> lock(FLock);
    lignes.swap(FFile);
    FPoste = false;
  }
  lignes.push_back({Erreur ? GenreErreur : GenreNote, Texte});
  Affiche(lignes);
}

namespace {

// One line of the pane as RTF: the label, the tab and the text.
void AjouteRtf(std::string& Rtf, const String& Texte) {
  for (Char c : Texte) {
    if (c == u'\t') {
      Rtf += "\\tab ";
    } else if (c == u'\\' || c == u'{' || c == u'}') {
      Rtf += '\\';
      Rtf += static_cast<char>(c);
    } else if (c == u'\r' || c == u'\n') {
      // A reply line never holds a line break; one would start a paragraph.
      Rtf += ' ';
    } else if (c < 0x80) {
      Rtf += static_cast<char>(c);
    } else {
      Rtf += "\\u" + std::to_string(static_cast<short>(c)) + "?";
    }
  }
}

struct TLecture {
  const std::string* Texte;
  std::size_t Position;
};

DWORD CALLBACK LitRtf(DWORD_PTR Cookie, LPBYTE Buffer, LONG Taille, LONG* Lu) {
  auto* l = reinterpret_cast<TLecture*>(Cookie);
  const std::size_t reste = l->Texte->size() - l->Position;
  const std::size_t n = reste < static_cast<std::size_t>(Taille) ? reste : static_cast<std::size_t>(Taille);
  std::memcpy(Buffer, l->Texte->data() + l->Position, n);
  l->Position += n;
  *Lu = static_cast<LONG>(n);
  return 0;
}

void Selectionne(HWND Pane, LONG Debut, LONG Fin) {
  CHARRANGE r{Debut, Fin};
  ::SendMessageW(Pane, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
}

// Rtf replaces the selection.
void Insere(HWND Pane, const std::string& Rtf) {
  TLecture lecture{&Rtf, 0};
  EDITSTREAM es{};
  es.dwCookie = reinterpret_cast<DWORD_PTR>(&lecture);
  es.pfnCallback = &LitRtf;
  ::SendMessageW(Pane, EM_STREAMIN, SF_RTF | SFF_SELECTION, reinterpret_cast<LPARAM>(&es));
}

LONG DebutLigne(HWND Pane, LRESULT Ligne) { return static_cast<LONG>(::SendMessageW(Pane, EM_LINEINDEX, Ligne, 0)); }

// Where the user stands in the pane: the first line in view and the caret,
// as a line and a column.
struct TVue {
  LRESULT Premiere = 0;
  LRESULT LigneCaret = 0;
  LONG ColonneCaret = 0;
};

TVue LitVue(HWND Pane) {
  TVue v;
  CHARRANGE r{};
  ::SendMessageW(Pane, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
  v.Premiere = ::SendMessageW(Pane, EM_GETFIRSTVISIBLELINE, 0, 0);
  v.LigneCaret = ::SendMessageW(Pane, EM_EXLINEFROMCHAR, 0, r.cpMin);
  v.ColonneCaret = r.cpMin - DebutLigne(Pane, v.LigneCaret);
  return v;
}

void RemetVue(HWND Pane, const TVue& Vue) {
  const LONG debut = DebutLigne(Pane, Vue.LigneCaret);
  const LONG fin = Vue.LigneCaret + 1 < ::SendMessageW(Pane, EM_GETLINECOUNT, 0, 0)
                       ? DebutLigne(Pane, Vue.LigneCaret + 1) - 1
                       : ::GetWindowTextLengthW(Pane);
  const LONG caret = debut < 0 ? 0 : std::min(debut + Vue.ColonneCaret, std::max(debut, fin));
  Selectionne(Pane, caret, caret);
  if (::SendMessageW(Pane, EM_GETFIRSTVISIBLELINE, 0, 0) == Vue.Premiere) return;
  // Scrolled to the line's own position: a scroll by a number of lines
  // moves by a line height of the rich edit's own, not always the pane's.
  POINT position{};
  ::SendMessageW(Pane, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&position));
  POINTL ligne{};
  ::SendMessageW(Pane, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&ligne), DebutLigne(Pane, Vue.Premiere));
  position.y += ligne.y;
  ::SendMessageW(Pane, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&position));
}

}  // namespace

HWND TJournalFTP::PaneSansUndo() {
  const HWND pane = FPane->Handle();
  if (pane != FPaneVu) {
    ::SendMessageW(pane, EM_SETUNDOLIMIT, 0, 0);
    FPaneVu = pane;
  }
  return pane;
}

HWND TJournalFTP::PaneNeuve() {
  if (FPane->HandleAllocated()) {
    const HWND ancienne = FPane->Handle();
    const bool focus = ::GetFocus() == ancienne;
    // The control lets go of its window when the window goes (WM_NCDESTROY)
    // and makes the next one on demand, empty: its own way of making a new
    // window would first save the whole text, to put it back.
    ::DestroyWindow(ancienne);
    FPane->SetText(String());
    const HWND pane = PaneSansUndo();
    if (focus) ::SetFocus(pane);
    return pane;
  }
  return PaneSansUndo();
}

std::string TJournalFTP::EnteteRtf() const {
  auto couleur = [](std::string& r, TColor c) {
    r += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
         std::to_string((c >> 16) & 0xFF) + ";";
  };
  std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil ";
  AjouteRtf(rtf, FPane->Font()->Name());
  rtf += ";}}{\\colortbl;";
  couleur(rtf, CouleurLigneLog(true));
  couleur(rtf, CouleurLigneLog(false));
  couleur(rtf, CouleurNoteLog);
  couleur(rtf, CouleurErreurLog);
  rtf += "}\\f0\\fs" + std::to_string(FPane->Font()->Size() * 2) + " ";
  return rtf;
}

void TJournalFTP::AjouteLignesRtf(std::string& Rtf, std::deque<TLigne>::const_iterator Debut,
                                  std::deque<TLigne>::const_iterator Fin, bool Vide) const {
  // The labels once per batch, not looked up in the table per line; each
  // line reads as LigneLog makes it.
  std::string etiquetteReponse, etiquetteCommande;
  AjouteRtf(etiquetteReponse, LigneLog(true, String(), true));
  AjouteRtf(etiquetteCommande, LigneLog(false, String(), true));
  Rtf.reserve(Rtf.size() + static_cast<std::size_t>(Fin - Debut) * 64);
  for (auto it = Debut; it != Fin; ++it) {
    if (!Vide) Rtf += "\\par ";
    Vide = false;
    if (it->Genre == GenreNote || it->Genre == GenreErreur) {
      Rtf += it->Genre == GenreNote ? "\\cf3 " : "\\cf4 ";
      AjouteRtf(Rtf, it->Valeur);
    } else if (it->Genre == GenreReponse) {
      Rtf += "\\cf1 ";
      Rtf += etiquetteReponse;
      AjouteRtf(Rtf, it->Valeur);
    } else {
      Rtf += "\\cf2 ";
      Rtf += etiquetteCommande;
      AjouteRtf(Rtf, MasqueCommande(it->Valeur));
    }
  }
}

void TJournalFTP::Affiche(const std::deque<TLigne>& Lignes) {
  FLignes += Lignes.size();
  const bool avisAvant = FLimite.Retirees() > 0;
  const TCoupeJournal coupe = FLimite.Ajoute(Lignes.size());
  FGardees.erase(FGardees.begin(), FGardees.begin() + static_cast<std::ptrdiff_t>(coupe.DuPane));
  const auto nouvelles = Lignes.begin() + static_cast<std::ptrdiff_t>(coupe.DuLot);
  FGardees.insert(FGardees.end(), nouvelles, Lignes.end());
  if (!FPane) return;
  try {
    const bool coupee = coupe.DuPane > 0 || coupe.DuLot > 0;
    HWND pane = PaneSansUndo();
    TVue vue = LitVue(pane);
    std::string rtf = EnteteRtf();
    if (coupee) {
      // The oldest lines go with the window: the rich edit deletes the top
      // of a long text slowly (under Wine, the time grows with the length
      // of the text for each line deleted), and it lays out a new text
      // quickly. The new window gets the notice and the lines kept, which
      // hold this batch's.
      pane = PaneNeuve();
      rtf += "\\cf3 ";
      AjouteRtf(rtf, AvisLignesRetirees(FLimite.Retirees()));
      AjouteLignesRtf(rtf, FGardees.begin(), FGardees.end(), false);
      // What the user was looking at moves up by the lines dropped; when it
      // went itself, the notice stands in its place.
      const LRESULT premiere = avisAvant ? 1 : 0;  // the dialogue's first line
      auto Decale = [&](LRESULT Ligne) {
        const LRESULT d = Ligne - premiere - static_cast<LRESULT>(coupe.DuPane);
        return Ligne < premiere || d < 0 ? LRESULT{0} : d + 1;
      };
      if (Decale(vue.LigneCaret) == 0) vue.ColonneCaret = 0;
      vue.LigneCaret = Decale(vue.LigneCaret);
      vue.Premiere = Decale(vue.Premiere);
    } else {
      AjouteLignesRtf(rtf, nouvelles, Lignes.end(), ::GetWindowTextLengthW(pane) == 0);
    }
    rtf += "}";
    // The whole batch goes in as one piece of RTF: one insertion and one
    // repaint however many lines, where a replacement per line costs a
    // layout of the pane each time.
    ::SendMessageW(pane, WM_SETREDRAW, FALSE, 0);
    Selectionne(pane, -1, -1);
    Insere(pane, rtf);
    // Put back the caret and the view at once: a request posted for later
    // would be overtaken by the next batch's insertion, which would then
    // remember the end of the text as the place to go back to.
    if (StopScroll) RemetVue(pane, vue);
    ::SendMessageW(pane, WM_SETREDRAW, TRUE, 0);
    if (!StopScroll) {
      // The caret at the start of the last line, once the new text is laid
      // out: left at the end of a line wider than the pane, it would scroll
      // the view sideways and cut the start of every line.
      const LRESULT derniere = ::SendMessageW(pane, EM_GETLINECOUNT, 0, 0) - 1;
      const LONG debut = DebutLigne(pane, derniere < 0 ? 0 : derniere);
      Selectionne(pane, debut, debut);
      ::SendMessageW(pane, EM_SCROLLCARET, 0, 0);
    }
    ::InvalidateRect(pane, nullptr, TRUE);
  } catch (...) {
    // A line that cannot be shown is lost; the log is no record to defend.
  }
}

void TJournalFTP::Efface() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FFile.clear();
  }
  FLimite.Vide();
  FGardees.clear();
  // A new window rather than a deletion, which the rich edit makes slowly
  // for a long text (under Wine, minutes for a few tens of thousands of
  // lines).
  if (FPane) PaneNeuve();
}
