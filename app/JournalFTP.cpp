#include "app/JournalFTP.h"

#include <richedit.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstring>
#include <string>

#include "app/core/Affichage.h"

TJournalFTP::~TJournalFTP() {
  if (FSuite && FFenetre && ::IsWindow(FFenetre)) ::KillTimer(FFenetre, reinterpret_cast<UINT_PTR>(this));
  OteRideau();
}

void TJournalFTP::SetFenetre(HWND Window) {
  if (FSuite) {
    HWND avant;
    {
      std::lock_guard<std::mutex> lock(FLock);
      avant = FFenetre;
    }
    if (avant) ::KillTimer(avant, reinterpret_cast<UINT_PTR>(this));
    FSuite = false;
  }
  std::lock_guard<std::mutex> lock(FLock);
  FFenetre = Window;
  FPoste = false;
  if (FFenetre && (!FFile.empty() || FPerdues > 0)) FPoste = ::PostMessageW(FFenetre, WM_STATUT, StatutLot, 0) != FALSE;
}

void TJournalFTP::SetLimite(std::size_t Maximum, std::size_t Bloc) {
  FLimite = TLimiteJournal(Maximum, Bloc);
  std::lock_guard<std::mutex> lock(FLock);
  FPlace = std::max<std::size_t>(Maximum, 1);
}

void TJournalFTP::SetMorceaux(std::size_t Lignes, unsigned BudgetMs) {
  FAllure.Regle(Lignes, BudgetMs);
  FBudgetMs = BudgetMs;
}

void TJournalFTP::Range(TGenre Genre, const String& Valeur) {
  FFile.push_back({Genre, Valeur});
  if (FFile.size() > FPlace) {
    FFile.pop_front();
    ++FPerdues;
  }
}

void TJournalFTP::Enfile(bool Reponse, const String& Valeur) {
  std::lock_guard<std::mutex> lock(FLock);
  Range(Reponse ? GenreReponse : GenreCommande, Valeur);
  if (!FPoste && !FParLots && FFenetre) FPoste = ::PostMessageW(FFenetre, WM_STATUT, StatutLot, 0) != FALSE;
}

void TJournalFTP::SetParLots(bool Value) {
  std::lock_guard<std::mutex> lock(FLock);
  FParLots = Value;
  if (!FParLots && (!FFile.empty() || FPerdues > 0) && !FPoste && FFenetre)
    FPoste = ::PostMessageW(FFenetre, WM_STATUT, StatutLot, 0) != FALSE;
}

std::size_t TJournalFTP::EnAttente() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FFile.size() + (FReconstruction ? FGardees.size() - FAffichees : 0);
}

void TJournalFTP::Vide() { Etape(); }

void TJournalFTP::VideEnSuite() {
  if (FSuite) return;  // a step is on its way
  Suite(true, 0);
  if (!FSuite) Etape();  // no window to come back through
}

void TJournalFTP::AjouteIci(TGenre Genre, const String& Valeur) {
  {
    std::lock_guard<std::mutex> lock(FLock);
    Range(Genre, Valeur);
  }
  Etape();
}

void TJournalFTP::Ajoute(bool Reponse, const String& Valeur) {
  AjouteIci(Reponse ? GenreReponse : GenreCommande, Valeur);
}

void TJournalFTP::AjouteNote(const String& Texte, bool Erreur) { AjouteIci(Erreur ? GenreErreur : GenreNote, Texte); }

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

// The caret at the start of the last line, once the new text is laid out:
// left at the end of a line wider than the pane, it would scroll the view
// sideways and cut the start of every line.
void VaALaFin(HWND Pane) {
  const LRESULT derniere = ::SendMessageW(Pane, EM_GETLINECOUNT, 0, 0) - 1;
  const LONG debut = DebutLigne(Pane, derniere < 0 ? 0 : derniere);
  Selectionne(Pane, debut, debut);
  ::SendMessageW(Pane, EM_SCROLLCARET, 0, 0);
}

using THorloge = std::chrono::steady_clock;

unsigned DepuisMs(THorloge::time_point Debut) {
  return static_cast<unsigned>(std::chrono::duration_cast<std::chrono::milliseconds>(THorloge::now() - Debut).count());
}

}  // namespace

TJournalFTP::TVue TJournalFTP::LitVue(HWND Pane) {
  TVue v;
  CHARRANGE r{};
  ::SendMessageW(Pane, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
  v.Premiere = ::SendMessageW(Pane, EM_GETFIRSTVISIBLELINE, 0, 0);
  v.LigneCaret = ::SendMessageW(Pane, EM_EXLINEFROMCHAR, 0, r.cpMin);
  v.ColonneCaret = r.cpMin - DebutLigne(Pane, v.LigneCaret);
  return v;
}

void TJournalFTP::RemetVue(HWND Pane, const TVue& Vue) {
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

void TJournalFTP::InsereGardees(HWND Pane, std::size_t Debut, bool Vide) {
  const auto debut = THorloge::now();
  std::string rtf = EnteteRtf();
  AjouteLignesRtf(rtf, FGardees.begin() + static_cast<std::ptrdiff_t>(Debut), FGardees.end(), Vide);
  rtf += "}";
  Selectionne(Pane, -1, -1);
  Insere(Pane, rtf);
  FAllure.Note(FGardees.size() - Debut, std::chrono::duration<double, std::milli>(THorloge::now() - debut).count());
}

std::deque<TJournalFTP::TLigne> TJournalFTP::PrendLot(bool Borne, std::size_t& Perdues) {
  std::lock_guard<std::mutex> lock(FLock);
  Perdues = FPerdues;
  FPerdues = 0;
  std::size_t n = Borne ? std::min(FAllure.Morceau(), FFile.size()) : FFile.size();
  if (Perdues > 0 || FLimite.Lignes() + n > FLimite.Maximum()) {
    // A trim takes the whole queue: its lines go into the new window
    // with the kept ones, rather than after them, one more time. While
    // a scan or a deletion pours lines in, it waits for a block's
    // worth (or DelaiCoupeMs): the window then lays out half as many
    // lines for each line logged.
    const UInt64 maintenant = ::GetTickCount64();
    if (FCoupeAttendue == 0) FCoupeAttendue = maintenant;
    if (Perdues == 0 && FParLots && Borne && FFile.size() < FLimite.Bloc() &&
        maintenant - FCoupeAttendue < DelaiCoupeMs)
      n = 0;
    else
      n = FFile.size();
  }
  const auto fin = FFile.begin() + static_cast<std::ptrdiff_t>(n);
  std::deque<TLigne> lot(std::make_move_iterator(FFile.begin()), std::make_move_iterator(fin));
  FFile.erase(FFile.begin(), fin);
  return lot;
}

void TJournalFTP::Etape() {
  const auto debut = THorloge::now();
  bool borne;  // with no window to come back through, everything now
  {
    std::lock_guard<std::mutex> lock(FLock);
    FPoste = false;
    borne = FFenetre != nullptr;
  }
  bool ajout = false;  // lines went into the pane's window; its view is put back at the end
  bool reste = false;  // the budget ran out with work left
  HWND pane = nullptr;
  TVue vue;
  try {
    for (bool premier = true;; premier = false) {
      if (!premier && borne && DepuisMs(debut) >= FBudgetMs) {
        std::lock_guard<std::mutex> lock(FLock);
        reste = FReconstruction || !FFile.empty() || FPerdues > 0;
        break;
      }
      if (FReconstruction) {
        // The new window's making is a step of its own.
        if (SuiteReconstruction() && borne) {
          reste = true;
          break;
        }
        continue;
      }
      std::size_t perdues = 0;
      std::deque<TLigne> lot = PrendLot(borne, perdues);
      if (lot.empty() && perdues == 0) break;
      FLignes += lot.size() + perdues;
      FPerduesEnTout += perdues;
      const bool avisAvant = FLimite.Retirees() > 0;
      const TCoupeJournal coupe = FLimite.Ajoute(lot.size(), perdues);
      FGardees.erase(FGardees.begin(), FGardees.begin() + static_cast<std::ptrdiff_t>(coupe.DuPane));
      FGardees.insert(FGardees.end(), std::make_move_iterator(lot.begin() + static_cast<std::ptrdiff_t>(coupe.DuLot)),
                      std::make_move_iterator(lot.end()));
      if (!FPane) {
        FAffichees = FGardees.size();
        continue;
      }
      if (coupe.Coupe()) {
        if (ajout) {
          // Drawn again, so that its picture can be taken.
          ::SendMessageW(pane, WM_SETREDRAW, TRUE, 0);
          ajout = false;
        } else if (StopScroll) {
          vue = LitVue(PaneSansUndo());
        }
        DebutReconstruction(coupe, avisAvant, vue);
        // So is the old window's picture.
        if (borne) {
          reste = true;
          break;
        }
        continue;
      }
      if (!ajout) {
        pane = PaneSansUndo();
        if (StopScroll) vue = LitVue(pane);
        ::SendMessageW(pane, WM_SETREDRAW, FALSE, 0);
        ajout = true;
      }
      // The whole piece goes in as one piece of RTF: one insertion however
      // many lines, where a replacement per line costs a layout of the pane
      // each time.
      InsereGardees(pane, FAffichees, FAffichees == 0 && FLimite.Retirees() == 0);
      FAffichees = FGardees.size();
    }
    if (ajout) {
      // Put back the caret and the view at once: a request posted for later
      // would be overtaken by the next insertion, which would then remember
      // the end of the text as the place to go back to.
      if (StopScroll) RemetVue(pane, vue);
      ::SendMessageW(pane, WM_SETREDRAW, TRUE, 0);
      FVueAFaire = true;
    }
    // Painted again a few times a second while more follows (a painting
    // costs as much as a piece), and at the end; until then the screen
    // shows the pane as it was, at the same place.
    const UInt64 maintenant = ::GetTickCount64();
    if (FVueAFaire && !FReconstruction && (!reste || maintenant - FVueMs >= PeriodeVueMs)) {
      FVueMs = maintenant;
      FVueAFaire = false;
      pane = PaneSansUndo();
      if (!StopScroll) VaALaFin(pane);
      ::InvalidateRect(pane, nullptr, TRUE);
    }
  } catch (...) {
    // A line that cannot be shown is lost; the log is no record to defend.
    if (FReconstruction) {
      FReconstruction = false;
      FFenetreAFaire = false;
      FAffichees = FGardees.size();
      OteRideau();
      if (FPane && FPane->HandleAllocated()) ::SendMessageW(FPane->Handle(), WM_SETREDRAW, TRUE, 0);
    }
  }
  // The next step comes no sooner than this one took: the pane has at most
  // about half of the window's time, whatever the line rate, and lines it
  // cannot take in time go from the queue (Range).
  Suite(reste, DepuisMs(debut));
}

void TJournalFTP::Suite(bool Encore, unsigned PeriodeMs) {
  HWND fenetre;
  {
    std::lock_guard<std::mutex> lock(FLock);
    fenetre = FFenetre;
  }
  const auto id = reinterpret_cast<UINT_PTR>(this);
  if (Encore && fenetre) {
    FSuite = ::SetTimer(fenetre, id, std::max<unsigned>(PeriodeMs, USER_TIMER_MINIMUM), &SuiteSurMinuterie) != 0;
    if (FSuite) {
      std::lock_guard<std::mutex> lock(FLock);
      FPoste = true;
    }
  } else if (FSuite) {
    if (fenetre) ::KillTimer(fenetre, id);
    FSuite = false;
  }
}

void CALLBACK TJournalFTP::SuiteSurMinuterie(HWND, UINT, UINT_PTR Id, DWORD) {
  try {
    reinterpret_cast<TJournalFTP*>(Id)->Etape();
  } catch (...) {
    // Nothing may leave a timer's callback.
  }
}

void TJournalFTP::DebutReconstruction(const TCoupeJournal& Coupe, bool AvisAvant, TVue Vue) {
  // What the user was looking at moves up by the lines dropped; when it
  // went itself, the notice stands in its place.
  const LRESULT premiere = AvisAvant ? 1 : 0;  // the dialogue's first line
  auto Decale = [&](LRESULT Ligne) {
    const LRESULT d = Ligne - premiere - static_cast<LRESULT>(Coupe.DuPane);
    return Ligne < premiere || d < 0 ? LRESULT{0} : d + 1;
  };
  if (Decale(Vue.LigneCaret) == 0) Vue.ColonneCaret = 0;
  Vue.LigneCaret = Decale(Vue.LigneCaret);
  Vue.Premiere = Decale(Vue.Premiere);
  FVueReconstruction = Vue;
  // The oldest lines go with the window: the rich edit deletes the top of
  // a long text slowly (under Wine, the time grows with the length of the
  // text for each line deleted), and it lays out a new text quickly. The
  // old window's picture stays in its place until the new one is full:
  // the new window, hidden while it fills, would leave a blank.
  OteRideau();
  if (FPane->HandleAllocated() && ::IsWindowVisible(FPane->Handle())) PoseRideau(FPane->Handle());
  if (FRideau) ::SetWindowPos(FRideau, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  FReconstruction = true;
  FFenetreAFaire = true;  // the next step: taking the picture and ending a long text are each a step's worth
  FCoupeAttendue = 0;
  FVueAFaire = false;  // the end of the trim puts the view in place
  FAffichees = 0;
}

void TJournalFTP::FenetreNeuve() {
  FFenetreAFaire = false;
  const HWND pane = PaneNeuve();
  ::SendMessageW(pane, WM_SETREDRAW, FALSE, 0);
  if (FRideau) ::SetWindowPos(FRideau, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  std::string rtf = EnteteRtf() + "\\cf3 ";
  AjouteRtf(rtf, AvisLignesRetirees(FLimite.Retirees()));
  rtf += "}";
  Insere(pane, rtf);
}

bool TJournalFTP::SuiteReconstruction() {
  if (FFenetreAFaire) {
    FenetreNeuve();
    return true;
  }
  const HWND pane = PaneSansUndo();
  if (FRideau) {
    // The pane moved or changed size: the picture would show beside it.
    RECT p{}, r{};
    ::GetWindowRect(pane, &p);
    ::GetWindowRect(FRideau, &r);
    if (!::EqualRect(&p, &r)) OteRideau();
  }
  const std::size_t fin = std::min(FGardees.size(), FAffichees + FAllure.Morceau());
  if (fin > FAffichees) {
    const auto debut = THorloge::now();
    std::string rtf = EnteteRtf();
    AjouteLignesRtf(rtf, FGardees.begin() + static_cast<std::ptrdiff_t>(FAffichees),
                    FGardees.begin() + static_cast<std::ptrdiff_t>(fin), false);
    rtf += "}";
    Selectionne(pane, -1, -1);
    Insere(pane, rtf);
    FAllure.Note(fin - FAffichees, std::chrono::duration<double, std::milli>(THorloge::now() - debut).count());
    FAffichees = fin;
  }
  if (FAffichees < FGardees.size()) return false;
  FReconstruction = false;
  if (StopScroll) RemetVue(pane, FVueReconstruction);
  ::SendMessageW(pane, WM_SETREDRAW, TRUE, 0);
  if (!StopScroll) VaALaFin(pane);
  ::InvalidateRect(pane, nullptr, TRUE);
  OteRideau();
  return false;
}

void TJournalFTP::PoseRideau(HWND Pane) {
  const HWND parent = ::GetParent(Pane);
  RECT r{};
  if (!parent || !::GetWindowRect(Pane, &r)) return;
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  const int largeur = r.right - r.left, hauteur = r.bottom - r.top;
  if (largeur <= 0 || hauteur <= 0) return;
  // The window's picture: under Wine its own DC reads back its frame and
  // scroll bar but not what it painted inside, which it paints again into
  // another picture for that.
  RECT ecran{};
  ::GetWindowRect(Pane, &ecran);
  POINT client{0, 0};
  ::ClientToScreen(Pane, &client);
  RECT interieur{};
  ::GetClientRect(Pane, &interieur);
  const HDC reference = ::GetDC(nullptr);
  if (!reference) return;
  const HDC memoire = ::CreateCompatibleDC(reference);
  const HDC dedans = ::CreateCompatibleDC(reference);
  // In 24 bits: a picture with an alpha channel, of which only the frame's
  // pixels are opaque, would be drawn by the static control as if the rest
  // were transparent.
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(format.bmiHeader);
  format.bmiHeader.biWidth = largeur;
  format.bmiHeader.biHeight = -hauteur;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 24;
  format.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP image = ::CreateDIBSection(reference, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HBITMAP texte = ::CreateCompatibleBitmap(reference, largeur, hauteur);
  ::ReleaseDC(nullptr, reference);
  if (memoire && dedans && image && texte) {
    const HGDIOBJ avantTexte = ::SelectObject(dedans, texte);
    // What the rich edit leaves out (its first row) in the pane's colour.
    if (const HBRUSH fond = ::CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(FPane->Color())))) {
      ::FillRect(dedans, &interieur, fond);
      ::DeleteObject(fond);
    }
    ::SendMessageW(Pane, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dedans), PRF_CLIENT | PRF_ERASEBKGND);
    const HGDIOBJ avant = ::SelectObject(memoire, image);
    if (const HDC source = ::GetWindowDC(Pane)) {
      ::BitBlt(memoire, 0, 0, largeur, hauteur, source, 0, 0, SRCCOPY);
      ::ReleaseDC(Pane, source);
    }
    ::BitBlt(memoire, client.x - ecran.left, client.y - ecran.top, interieur.right, interieur.bottom, dedans, 0, 0,
             SRCCOPY);
    ::SelectObject(dedans, avantTexte);
    ::SelectObject(memoire, avant);
  } else if (image) {
    ::DeleteObject(image);
    image = nullptr;
  }
  if (texte) ::DeleteObject(texte);
  if (dedans) ::DeleteDC(dedans);
  if (memoire) ::DeleteDC(memoire);
  if (!image) return;
  // A static control: it lets the mouse through to what is under it.
  FRideau = ::CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_BITMAP, r.left, r.top,
                              largeur, hauteur, parent, nullptr, nullptr, nullptr);
  if (!FRideau) {
    ::DeleteObject(image);
    return;
  }
  FImageRideau = image;
  ::SendMessageW(FRideau, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image));
}

void TJournalFTP::OteRideau() {
  if (FRideau && ::IsWindow(FRideau)) {
    // The control may have kept a copy of its own.
    const auto copie = reinterpret_cast<HBITMAP>(::SendMessageW(FRideau, STM_SETIMAGE, IMAGE_BITMAP, 0));
    if (copie && copie != FImageRideau) ::DeleteObject(copie);
    ::DestroyWindow(FRideau);
  }
  FRideau = nullptr;
  if (FImageRideau) ::DeleteObject(FImageRideau);
  FImageRideau = nullptr;
}

void TJournalFTP::Efface() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FFile.clear();
    FPerdues = 0;
  }
  FLimite.Vide();
  FGardees.clear();
  FAffichees = 0;
  FReconstruction = false;
  FFenetreAFaire = false;
  FVueAFaire = false;
  FCoupeAttendue = 0;
  OteRideau();
  // A new window rather than a deletion, which the rich edit makes slowly
  // for a long text (under Wine, minutes for a few tens of thousands of
  // lines).
  if (FPane) PaneNeuve();
}
