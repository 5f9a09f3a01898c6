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

void TJournalFTP::SetRattrapage(std::size_t Lignes) {
  std::lock_guard<std::mutex> lock(FLock);
  FRattrapage = Lignes;
}

void TJournalFTP::SetMorceaux(std::size_t Lignes, unsigned BudgetMs) {
  FAllure.Regle(Lignes, BudgetMs);
  FAllureCoupe.Regle(std::min(Lignes, MorceauCoupe), BudgetMs);
  FBudgetMs = BudgetMs;
}

void TJournalFTP::Range(TGenre Genre, const String& Valeur) {
  FFile.push_back({Genre, Valeur, ::GetTickCount64()});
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
  FDernierLot = FParLots && !Value;
  FParLots = Value;
  if (!FParLots && (!FFile.empty() || FPerdues > 0) && !FPoste && FFenetre)
    FPoste = ::PostMessageW(FFenetre, WM_STATUT, StatutLot, 0) != FALSE;
}

std::size_t TJournalFTP::EnAttente() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FFile.size() + FAPoser.size() + FACouper;
}

UInt64 TJournalFTP::Retard(UInt64 MaintenantMs) const {
  UInt64 depuis = FAPoserDepuis.load();
  {
    std::lock_guard<std::mutex> lock(FLock);
    if (depuis == 0 && !FFile.empty()) depuis = FFile.front().Tick;
  }
  return depuis == 0 || depuis > MaintenantMs ? 0 : MaintenantMs - depuis;
}

void TJournalFTP::Vide() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FAPrendre = true;
  }
  Etape();
}

void TJournalFTP::VideEnSuite() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FAPrendre = true;
  }
  if (FSuite) return;  // a step is on its way, and takes the queue
  Suite(true, 0);
  if (!FSuite) Etape();  // no window to come back through
}

void TJournalFTP::AjouteIci(TGenre Genre, const String& Valeur) {
  {
    std::lock_guard<std::mutex> lock(FLock);
    Range(Genre, Valeur);
    FAPrendre = true;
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
    } else if (c < 0x20 || c == 0x2028 || c == 0x2029) {
      // A reply line never holds a line break: a break, or another control
      // character a rich edit may read as one, would start a paragraph or a
      // row of its own, and the pane counts its lines to trim them.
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
    FHauteurLigne = 0;
  }
  return pane;
}

std::size_t TJournalFTP::LignesVues() {
  if (!FPane) return 1;
  const HWND pane = PaneSansUndo();
  if (FHauteurLigne <= 0) {
    // The lines are in the pane's own font (EnteteRtf).
    const HDC dc = ::GetDC(pane);
    const HGDIOBJ avant = ::SelectObject(dc, FPane->Font()->Handle());
    TEXTMETRICW tm{};
    if (::GetTextMetricsW(dc, &tm)) FHauteurLigne = tm.tmHeight + tm.tmExternalLeading;
    ::SelectObject(dc, avant);
    ::ReleaseDC(pane, dc);
  }
  RECT r{};
  ::SendMessageW(pane, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  if (FHauteurLigne <= 0 || r.bottom <= r.top) return 1;
  return static_cast<std::size_t>((r.bottom - r.top + FHauteurLigne - 1) / FHauteurLigne);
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

void TJournalFTP::InsereLot(HWND Pane, std::deque<TLigne>::const_iterator Debut,
                            std::deque<TLigne>::const_iterator Fin) {
  if (Debut == Fin) return;
  const auto debut = THorloge::now();
  std::string rtf = EnteteRtf();
  AjouteLignesRtf(rtf, Debut, Fin, FDansFenetre == 0 && FAvis == 0);
  rtf += "}";
  Selectionne(Pane, -1, -1);
  Insere(Pane, rtf);
  const auto n = static_cast<std::size_t>(Fin - Debut);
  FDansFenetre += n;
  FLignes += n;
  const double ms = std::chrono::duration<double, std::milli>(THorloge::now() - debut).count();
  FAllure.Note(n, ms);
  FTravail.Posees += n;
  FTravail.MsPose += ms;
}

std::size_t TJournalFTP::CoupeMorceau(HWND Pane, TVue& Vue) {
  const auto debut = THorloge::now();
  const std::size_t n = std::min(FACouper, FAllureCoupe.Morceau());
  const LRESULT premiere = FAvis > 0 ? 1 : 0;  // the dialogue's first line
  const auto fin = premiere + static_cast<LRESULT>(n);
  FACouper -= n;
  FDansFenetre -= n;
  // The lines and the old notice go, and the new notice comes, in one
  // edit: each edit at the top costs about as much as the next.
  PoseAvis(Pane, FDansFenetre > 0 ? DebutLigne(Pane, fin) : -1);
  // What the user was looking at moves up with the text; what went leaves
  // the notice in its place.
  auto Decale = [&](LRESULT Ligne) {
    if (Ligne < premiere) return Ligne;
    return Ligne < fin ? LRESULT{0} : Ligne - fin + 1;
  };
  if (Decale(Vue.LigneCaret) == 0) Vue.ColonneCaret = 0;
  Vue.LigneCaret = Decale(Vue.LigneCaret);
  Vue.Premiere = Decale(Vue.Premiere);
  const double ms = std::chrono::duration<double, std::milli>(THorloge::now() - debut).count();
  FAllureCoupe.Note(n, ms);
  FTravail.Coupees += n;
  FTravail.MsCoupe += ms;
  return n;
}

HWND TJournalFTP::Renouvelle() {
  const auto debut = THorloge::now();
  FTravail.Coupees += FDansFenetre;
  FDansFenetre = 0;
  FACouper = 0;
  FAvis = 0;
  const HWND pane = PaneNeuve();
  ::SendMessageW(pane, WM_SETREDRAW, FALSE, 0);
  MetAvis(pane);
  FTravail.MsCoupe += std::chrono::duration<double, std::milli>(THorloge::now() - debut).count();
  return pane;
}

void TJournalFTP::RemplaceTout(HWND Pane, std::deque<TLigne>::const_iterator Debut,
                               std::deque<TLigne>::const_iterator Fin) {
  const auto debut = THorloge::now();
  FTravail.Coupees += FDansFenetre;
  FDansFenetre = 0;
  FACouper = 0;
  FAvis = FLimite.Retirees();
  std::string rtf = EnteteRtf();
  if (FAvis > 0) {
    rtf += "\\cf3 ";
    AjouteRtf(rtf, AvisLignesRetirees(FAvis));
  }
  AjouteLignesRtf(rtf, Debut, Fin, FAvis == 0);
  rtf += "}";
  Selectionne(Pane, 0, -1);
  Insere(Pane, rtf);
  const auto n = static_cast<std::size_t>(Fin - Debut);
  FDansFenetre = n;
  FLignes += n;
  const double ms = std::chrono::duration<double, std::milli>(THorloge::now() - debut).count();
  FTravail.Posees += n;
  FTravail.MsPose += ms;
}

HWND TJournalFTP::RemplaceFenetre(std::size_t Plafond) {
  if (FDansFenetre > RemplaceEnPlace) return Renouvelle();
  const HWND pane = PaneSansUndo();
  const auto fin = FAPoser.begin() + static_cast<std::ptrdiff_t>(std::min(Plafond, FAPoser.size()));
  RemplaceTout(pane, FAPoser.begin(), fin);
  FAPoser.erase(FAPoser.begin(), fin);
  return pane;
}

void TJournalFTP::MetAvis(HWND Pane) {
  const std::size_t retirees = FLimite.Retirees() - FACouper;
  if (retirees == FAvis || retirees == 0) return;
  // Lines that never reached the pane: the notice counts them (the pane's
  // own lines went, or there were none).
  PoseAvis(Pane, FDansFenetre == 0 ? -1 : FAvis > 0 ? DebutLigne(Pane, 1) : 0);
}

void TJournalFTP::PoseAvis(HWND Pane, LONG Fin) {
  const std::size_t retirees = FLimite.Retirees() - FACouper;
  const String avis = AvisLignesRetirees(retirees);
  Selectionne(Pane, 0, Fin);
  const String texte = FDansFenetre > 0 ? avis + u"\r" : avis;
  ::SendMessageW(Pane, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(texte.c_str()));
  if (FAvis == 0) {
    // The new text took the format of what it replaced, a line of the
    // dialogue: the notes' colour instead.
    Selectionne(Pane, 0, static_cast<LONG>(avis.size()));
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_COLOR;
    cf.crTextColor = static_cast<COLORREF>(ColorToRGB(CouleurNoteLog));
    ::SendMessageW(Pane, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  }
  FAvis = retirees;
}

void TJournalFTP::Prend() {
  std::size_t perdues;
  std::deque<TLigne> lot;
  bool parLots;
  std::size_t rattrapage;
  {
    std::lock_guard<std::mutex> lock(FLock);
    rattrapage = FRattrapage;
  }
  if (rattrapage == RattrapageSelonVue) rattrapage = LignesVues() + MargeVue;
  {
    std::lock_guard<std::mutex> lock(FLock);
    // With scrolling stopped the user reads the pane: the lines in view
    // stay, as outside of a scan. The take that ends a scan or a deletion
    // is still one of its ticks.
    parLots = (FParLots || FDernierLot) && !StopScroll;
    FDernierLot = false;
    perdues = FPerdues;
    FPerdues = 0;
    lot.swap(FFile);
  }
  // Cut outside the lock: the worker queues its next line meanwhile.
  if (parLots && rattrapage > 0 && lot.size() > rattrapage) {
    const std::size_t n = lot.size() - rattrapage;
    lot.erase(lot.begin(), lot.begin() + static_cast<std::ptrdiff_t>(n));
    perdues += n;
  }
  if (lot.empty() && perdues == 0) return;
  ++FTravail.Prises;
  FPerduesEnTout += perdues;
  const TCoupeJournal coupe = FLimite.Ajoute(lot.size(), perdues);
  FLignes += perdues + coupe.DuLot;
  FACouper += coupe.DuPane;
  FAPoser.insert(FAPoser.end(), std::make_move_iterator(lot.begin() + static_cast<std::ptrdiff_t>(coupe.DuLot)),
                 std::make_move_iterator(lot.end()));
  // The oldest lines to go that are not in the pane's window yet go now,
  // unseen: the pane's own lines are all older, and go too.
  if (FACouper > FDansFenetre) {
    const std::size_t n = std::min(FACouper - FDansFenetre, FAPoser.size());
    FAPoser.erase(FAPoser.begin(), FAPoser.begin() + static_cast<std::ptrdiff_t>(n));
    FACouper -= n;
    FLignes += n;
  }
  // During a scan or a deletion a trim takes the whole window.
  if (parLots && FACouper > 0 && FACouper < FDansFenetre) {
    FLimite.Oublie(FDansFenetre - FACouper);
    FACouper = FDansFenetre;
  }
}

void TJournalFTP::Etape() {
  const auto debut = THorloge::now();
  bool borne;  // with no window to come back through, everything now
  bool prend;  // this step takes the queue
  {
    std::lock_guard<std::mutex> lock(FLock);
    FPoste = false;
    borne = FFenetre != nullptr;
    // While the timer takes the queue a few times a second, the steps that
    // follow a tick only finish what it took.
    prend = FAPrendre || !FParLots;
    FAPrendre = false;
  }
  HWND pane = nullptr;  // the pane's window, once its drawing is off for this step
  bool reste = false;   // the budget ran out with work left
  TVue vue;
  auto Ouvre = [&] {
    if (pane) return;
    pane = PaneSansUndo();
    if (StopScroll) vue = LitVue(pane);
    ::SendMessageW(pane, WM_SETREDRAW, FALSE, 0);
  };
  try {
    for (bool premier = true;; premier = false) {
      if (!premier && borne && DepuisMs(debut) >= FBudgetMs) {
        reste = FACouper > 0 || !FAPoser.empty();
        if (prend && !reste) {
          std::lock_guard<std::mutex> lock(FLock);
          // What came meanwhile is the next step's to take; during a scan,
          // the next tick's.
          reste = !FParLots && (!FFile.empty() || FPerdues > 0);
          FAPrendre = FAPrendre || reste;
        }
        break;
      }
      bool fait = false;
      std::size_t plafond = FAllure.Morceau();
      if (FACouper > 0 && FACouper == FDansFenetre && FPane) {
        // The old window's lines go whole; where the user stood went with
        // them.
        Ouvre();
        pane = RemplaceFenetre(borne ? plafond : FAPoser.size());
        vue = TVue{};
        fait = true;
      } else if (FACouper > 0 && FPane) {
        // A piece of the old lines, and no more new ones than went: the
        // pane stays near its limit, and the trim ends.
        Ouvre();
        plafond = std::min(plafond, std::max<std::size_t>(CoupeMorceau(pane, vue), 1));
        fait = true;
      }
      // Without a pane the lines wait in the queue, which bounds them and
      // counts those it drops: all are counted once, when a pane takes them.
      if (prend && !FPane) {
        std::lock_guard<std::mutex> lock(FLock);
        FAPrendre = true;
        prend = false;
      }
      if (prend) {
        Prend();
        // Once a step: lines that come meanwhile are the next step's (a
        // post of their own, or the next tick), and go in together rather
        // than one piece of RTF each.
        prend = !borne;
      }
      if (!FPane) FAPoser.clear();
      if (!FAPoser.empty()) {
        const std::size_t n = borne ? std::min(plafond, FAPoser.size()) : FAPoser.size();
        const auto fin = FAPoser.begin() + static_cast<std::ptrdiff_t>(n);
        Ouvre();
        if (FACouper > 0 && FACouper == FDansFenetre) {
          // The batch takes the place of every line of the window, in the
          // same edit, or goes into a new window: appended first, it would
          // leave the old lines to go a piece at a time.
          pane = RemplaceFenetre(n);
        } else {
          // The whole piece goes in as one piece of RTF: one insertion
          // however many lines, where a replacement per line costs a layout
          // of the pane each time.
          InsereLot(pane, FAPoser.begin(), fin);
          FAPoser.erase(FAPoser.begin(), fin);
        }
        fait = true;
      }
      FAPoserDepuis.store(FAPoser.empty() ? 0 : FAPoser.front().Tick);
      // Lines that never reach the window are counted at once.
      if (FACouper == 0 && FPane && FLimite.Retirees() != FAvis) {
        Ouvre();
        MetAvis(pane);
      }
      if (!fait) break;
    }
  } catch (...) {
    // A line that cannot be shown is lost; the log is no record to defend.
  }
  if (pane) {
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
  const bool peindre = FVueAFaire && FPane && (!reste || maintenant - FVueMs >= PeriodeVueMs);
  if (peindre && pane && borne && DepuisMs(debut) >= FBudgetMs) {
    reste = true;  // this step's work took its time: the painting's turn comes in a step of its own
  } else if (peindre) {
    FVueMs = maintenant;
    FVueAFaire = false;
    pane = PaneSansUndo();
    if (!StopScroll) VaALaFin(pane);
    ::InvalidateRect(pane, nullptr, TRUE);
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

void TJournalFTP::Redimensionnee() {
  if (StopScroll || !FPane || !FPane->HandleAllocated()) return;
  ::SendMessageW(FPane->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
}

void TJournalFTP::Efface() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FFile.clear();
    FPerdues = 0;
  }
  FLimite.Vide();
  FDansFenetre = 0;
  FACouper = 0;
  FAPoser.clear();
  FAPoserDepuis.store(0);
  FAvis = 0;
  FVueAFaire = false;
  // A new window rather than a deletion, which the rich edit makes slowly
  // for a long text (under Wine, minutes for a few tens of thousands of
  // lines).
  if (FPane) PaneNeuve();
}
