#include "app/JournalFTP.h"

#include <richedit.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include <string>

#include "app/core/Affichage.h"
#include "rtl/FlagScope.h"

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
      // character a rich edit may read as one, would start a paragraph of
      // its own, and the pane's lines are counted as the record's.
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
LRESULT NombreLignesPane(HWND Pane) { return ::SendMessageW(Pane, EM_GETLINECOUNT, 0, 0); }

// The pane's text length in character positions (a paragraph break counts
// one, as the selection counts it).
LONG Longueur(HWND Pane) {
  GETTEXTLENGTHEX g{GTL_PRECISE | GTL_NUMCHARS, 1200};
  return static_cast<LONG>(::SendMessageW(Pane, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&g), 0));
}

// The caret at the last line's start: left at the end of a line wider than
// the pane, it would scroll the view sideways and cut the start of every
// line.
void CaretALaFin(HWND Pane) {
  const LONG debut = DebutLigne(Pane, std::max<LRESULT>(NombreLignesPane(Pane) - 1, 0));
  Selectionne(Pane, debut, debut);
}

// The last line at the pane's bottom edge and the view at its left, the
// selection left as it is. Set by position, which holds while the pane
// does not draw.
void DefileAuBas(HWND Pane) {
  const LRESULT derniere = std::max<LRESULT>(NombreLignesPane(Pane) - 1, 0);
  const LONG debut = DebutLigne(Pane, derniere);
  RECT cadre{};
  ::SendMessageW(Pane, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&cadre));
  POINT position{};
  ::SendMessageW(Pane, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&position));
  POINTL ligne{}, avant{};
  ::SendMessageW(Pane, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&ligne), debut);
  LONG hauteur = 0;
  if (derniere > 0) {
    ::SendMessageW(Pane, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&avant), DebutLigne(Pane, derniere - 1));
    hauteur = ligne.y - avant.y;
  }
  const LONG fin = position.y + ligne.y - cadre.top + hauteur;  // the last line's bottom, in the text
  POINT vers{0, std::max<LONG>(fin - (cadre.bottom - cadre.top), 0)};
  // Not asked when there already: the rich edit lays out and paints itself
  // again at every position set.
  if (vers.x != position.x || vers.y != position.y)
    ::SendMessageW(Pane, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&vers));
}

// Whether the pane, HauteurVue pixels high, shows its last line (the view's
// top where it stands).
bool MontreLaFin(HWND Pane, LONG HauteurVue) {
  const LRESULT derniere = std::max<LRESULT>(NombreLignesPane(Pane) - 1, 0);
  RECT cadre{};
  ::SendMessageW(Pane, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&cadre));
  POINTL ligne{};
  ::SendMessageW(Pane, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&ligne), DebutLigne(Pane, derniere));
  return ligne.y - cadre.top < HauteurVue;
}

LONG HauteurTexte(HWND Pane) {
  RECT cadre{};
  ::SendMessageW(Pane, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&cadre));
  return cadre.bottom - cadre.top;
}

// What the pane's vertical scroll bar shows: whether it is there, its
// range, page and position.
struct TBarre {
  bool Visible = false;
  int Min = 0, Max = 0, Pos = 0;
  UINT Page = 0;
  bool operator==(const TBarre&) const = default;
};

TBarre LitBarre(HWND Pane) {
  TBarre b;
  b.Visible = (::GetWindowLongW(Pane, GWL_STYLE) & WS_VSCROLL) != 0;
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  if (b.Visible && ::GetScrollInfo(Pane, SB_VERT, &si)) {
    b.Min = si.nMin;
    b.Max = si.nMax;
    b.Pos = si.nPos;
    b.Page = si.nPage;
  }
  return b;
}

using THorloge = std::chrono::steady_clock;

double DepuisMs(THorloge::time_point Debut) {
  return std::chrono::duration<double, std::milli>(THorloge::now() - Debut).count();
}

}  // namespace

TJournalFTP::TJournalFTP(TRichEdit* Pane) : FPane(Pane) {
  FAllure.Regle(100, FBudgetMs);
  FAllureHaut.Regle(250, FBudgetMs);
}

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
  PosteSiBesoin();
}

void TJournalFTP::SetLimite(std::size_t Maximum) {
  std::lock_guard<std::mutex> lock(FLock);
  FLimite = TLimiteJournal(Maximum);
  FPlan.Vide(FLimite.Fin());
  FVueFin.store(FLimite.Fin());
}

void TJournalFTP::SetMorceaux(std::size_t Lignes, unsigned BudgetMs) {
  FAllure.Regle(Lignes, BudgetMs);
  FAllureHaut.Regle(Lignes, BudgetMs);
  FBudgetMs = BudgetMs;
}

void TJournalFTP::Enregistre(TGenreLigne Genre, const String& Valeur) {
  FLimite.Ajoute({Genre, Valeur, ::GetTickCount64()});
}

void TJournalFTP::PosteSiBesoin() {
  if (!FPoste && FFenetre) FPoste = ::PostMessageW(FFenetre, WM_STATUT, StatutLot, 0) != FALSE;
}

void TJournalFTP::Enfile(bool Reponse, const String& Valeur) {
  std::lock_guard<std::mutex> lock(FLock);
  Enregistre(Reponse ? TGenreLigne::Reponse : TGenreLigne::Commande, Valeur);
  if (!FParLots) PosteSiBesoin();
}

void TJournalFTP::SetParLots(bool Value) {
  FParLots = Value;
  // The flow's end: the rest of the record is to fill in.
  std::lock_guard<std::mutex> lock(FLock);
  if (!Value) PosteSiBesoin();
}

void TJournalFTP::SetStopScroll(bool Value) {
  FStopScroll = Value;
  if (!FSuite) Suite(true, 0);
}

std::size_t TJournalFTP::EnAttente() const {
  TReglesVue regles = const_cast<TJournalFTP*>(this)->Regles();
  std::lock_guard<std::mutex> lock(FLock);
  return FPlan.Reste(FLimite, regles);
}

std::size_t TJournalFTP::NombreLignes() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FLimite.Fin();
}

UInt64 TJournalFTP::Retard(UInt64 MaintenantMs) const {
  std::lock_guard<std::mutex> lock(FLock);
  const std::size_t n = std::max(FVueFin.load(), FLimite.Debut());
  if (n >= FLimite.Fin()) return 0;
  const UInt64 depuis = FLimite.Ligne(n).Tick;
  return depuis > MaintenantMs ? 0 : MaintenantMs - depuis;
}

void TJournalFTP::Vide() { Etape(); }

void TJournalFTP::VideEnSuite() {
  if (FSuite) return;  // a step is on its way
  Suite(true, 0);
  if (!FSuite) Etape();  // no window to come back through
}

void TJournalFTP::AjouteIci(TGenreLigne Genre, const String& Valeur) {
  {
    std::lock_guard<std::mutex> lock(FLock);
    Enregistre(Genre, Valeur);
  }
  Etape();
}

void TJournalFTP::Ajoute(bool Reponse, const String& Valeur) {
  AjouteIci(Reponse ? TGenreLigne::Reponse : TGenreLigne::Commande, Valeur);
}

void TJournalFTP::AjouteNote(const String& Texte, bool Erreur) {
  AjouteIci(Erreur ? TGenreLigne::Erreur : TGenreLigne::Note, Texte);
}

std::ptrdiff_t TJournalFTP::Origine() const {
  const TVueJournal& plan = FPlan.Vue();
  return static_cast<std::ptrdiff_t>(plan.Debut) - (plan.Avis > 0 ? 1 : 0);
}

TJournalFTP::TPlace TJournalFTP::Place(HWND Pane, LONG Position) const {
  const LRESULT ligne = ::SendMessageW(Pane, EM_EXLINEFROMCHAR, 0, Position);
  return {Origine() + ligne, Position - DebutLigne(Pane, ligne)};
}

LONG TJournalFTP::Position(HWND Pane, const TPlace& Place) const {
  const std::ptrdiff_t origine = Origine();
  const LRESULT derniere = std::max<LRESULT>(NombreLignesPane(Pane) - 1, 0);
  // What went leaves the top in its place.
  const LRESULT ligne = std::clamp<LRESULT>(static_cast<LRESULT>(Place.Ligne - origine), 0, derniere);
  const LONG debut = DebutLigne(Pane, ligne);
  if (debut < 0) return 0;
  const LONG fin = ligne < derniere ? DebutLigne(Pane, ligne + 1) - 1 : Longueur(Pane);
  const LONG colonne = Place.Ligne < origine ? 0 : Place.Colonne;
  return std::min(debut + colonne, std::max(debut, fin));
}

TJournalFTP::TVue TJournalFTP::LitVue(HWND Pane) {
  TVue v;
  CHARRANGE r{};
  ::SendMessageW(Pane, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
  const LRESULT premiere = ::SendMessageW(Pane, EM_GETFIRSTVISIBLELINE, 0, 0);
  v.Premiere = Origine() + premiere;
  v.Debut = Place(Pane, r.cpMin);
  v.Fin = r.cpMax == r.cpMin ? v.Debut : Place(Pane, r.cpMax);
  v.Tout = r.cpMin == 0 && r.cpMax != 0 && (r.cpMax < 0 || r.cpMax >= Longueur(Pane));
  v.AuBas = premiere + static_cast<LRESULT>(LignesVues()) >= NombreLignesPane(Pane);
  return v;
}

void TJournalFTP::RemetSelection(HWND Pane, const TVue& Vue) {
  if (Vue.Tout) {
    // Select all holds whatever the pane holds now: lines filled in above
    // are copied with the rest.
    Selectionne(Pane, 0, -1);
    return;
  }
  const LONG debut = Position(Pane, Vue.Debut);
  Selectionne(Pane, debut, Vue.Fin == Vue.Debut ? debut : Position(Pane, Vue.Fin));
}

void TJournalFTP::RemetVue(HWND Pane, const TVue& Vue) {
  RemetSelection(Pane, Vue);
  const LRESULT premiere = std::clamp<LRESULT>(static_cast<LRESULT>(Vue.Premiere - Origine()), 0,
                                               std::max<LRESULT>(NombreLignesPane(Pane) - 1, 0));
  if (::SendMessageW(Pane, EM_GETFIRSTVISIBLELINE, 0, 0) == premiere) return;
  // Scrolled to the line's own position: a scroll by a number of lines
  // moves by a line height of the rich edit's own, not always the pane's.
  POINT position{};
  ::SendMessageW(Pane, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&position));
  POINTL ligne{};
  ::SendMessageW(Pane, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&ligne), DebutLigne(Pane, premiere));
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

std::string TJournalFTP::Rtf(std::size_t Debut, std::size_t Fin, std::size_t Avis, bool Avant, bool Apres) {
  // The labels once per piece, not looked up in the table per line; each
  // line reads as LigneLog makes it.
  std::string etiquetteReponse, etiquetteCommande;
  AjouteRtf(etiquetteReponse, LigneLog(true, String(), true));
  AjouteRtf(etiquetteCommande, LigneLog(false, String(), true));
  std::string rtf = EnteteRtf();
  rtf.reserve(rtf.size() + (Fin - Debut) * 64);
  bool premiere = true;
  auto Separe = [&] {
    if (Avant || !premiere) rtf += "\\par ";
    premiere = false;
  };
  if (Avis > 0) {
    Separe();
    rtf += "\\cf3 ";
    AjouteRtf(rtf, AvisLignesRetirees(Avis));
  }
  for (std::size_t n = Debut; n < Fin; ++n) {
    const TLigneJournal& l = FLimite.Ligne(n);
    Separe();
    switch (l.Genre) {
      case TGenreLigne::Note:
      case TGenreLigne::Erreur:
        rtf += l.Genre == TGenreLigne::Note ? "\\cf3 " : "\\cf4 ";
        AjouteRtf(rtf, l.Texte);
        break;
      case TGenreLigne::Reponse:
        rtf += "\\cf1 ";
        rtf += etiquetteReponse;
        AjouteRtf(rtf, l.Texte);
        break;
      case TGenreLigne::Commande:
        rtf += "\\cf2 ";
        rtf += etiquetteCommande;
        AjouteRtf(rtf, MasqueCommande(l.Texte));
        break;
    }
  }
  if (Apres && !premiere) rtf += "\\par ";
  return rtf + "}";
}

HWND TJournalFTP::Execute(HWND Pane, const TTacheJournal& Tache, const std::string& Rtf) {
  auto debut = THorloge::now();
  const TVueJournal& vue = FPlan.Vue();
  const std::size_t n = Tache.Fin - Tache.Debut;
  TAllurePane* allure = n > 0 ? &FAllure : nullptr;
  switch (Tache.Genre) {
    case TTacheJournal::Remplace:
      FTravail.Coupees += vue.Fin - vue.Debut;
      if (vue.Fin - vue.Debut > RemplaceEnPlace) {
        Pane = PaneNeuve();
        ::SendMessageW(Pane, WM_SETREDRAW, FALSE, 0);
        FTravail.MsCoupe += DepuisMs(debut);
        debut = THorloge::now();
      }
      Selectionne(Pane, 0, -1);
      break;
    case TTacheJournal::Ajoute:
      Selectionne(Pane, -1, -1);
      break;
    case TTacheJournal::Haut: {
      // The notice and the lines that go, at the top, give way to the new
      // notice and the lines that come, in one edit.
      const std::size_t coupees = Tache.Debut > vue.Debut ? Tache.Debut - vue.Debut : 0;
      Selectionne(Pane, 0, DebutLigne(Pane, static_cast<LRESULT>((vue.Avis > 0 ? 1 : 0) + coupees)));
      FTravail.Coupees += coupees;
      allure = nullptr;
      break;
    }
    case TTacheJournal::Rien:
      return Pane;
  }
  Insere(Pane, Rtf);
  const double ms = DepuisMs(debut);
  if (allure) allure->Note(n, ms);
  if (n > 0) {
    FTravail.Posees += n;
    FTravail.MsPose += ms;
  } else {
    FTravail.MsCoupe += ms;
  }
  return Pane;
}

TReglesVue TJournalFTP::Regles() {
  TReglesVue r;
  r.Flux = FParLots;
  r.Suit = !FStopScroll;
  r.Vues = LignesVues() + MargeVue;
  r.Morceau = FAllure.Morceau();
  r.MorceauHaut = FAllureHaut.Morceau();
  r.EnPlace = RemplaceEnPlace;
  return r;
}

void TJournalFTP::Etape() {
  const auto debut = THorloge::now();
  bool borne;          // with no window to come back through, everything now
  std::size_t jusqua;  // the record's end as the step begins
  {
    std::lock_guard<std::mutex> lock(FLock);
    FPoste = false;
    borne = FFenetre != nullptr;
    jusqua = FLimite.Fin();
  }
  if (!FPane) return;  // the lines wait in the record
  const TFlagScope enEtape(FEnEtape);
  HWND pane = nullptr;     // the pane's window, once its drawing is off for this step
  HWND avant = nullptr;    // the same as the step began
  TBarre barre;            // its scroll bar then
  TVue vue;                // where the user stood
  bool bas = false;        // lines went in at the bottom
  bool reste = false;      // the budget ran out with work left
  std::size_t dessus = 0;  // lines put in above: once a step, timed with the view put back
  auto debutDessus = debut;
  try {
    for (bool premier = true;; premier = false) {
      TReglesVue regles = Regles();
      // Lines logged meanwhile wait for the next step (a post of their own,
      // or the next tick during a flow), and go in together.
      if (borne) regles.Jusqua = jusqua;
      TTacheJournal tache;
      std::string rtf;
      {
        // Planned and read in one hold: the record may drop lines as soon
        // as it is let go.
        std::lock_guard<std::mutex> lock(FLock);
        tache = FPlan.Prochaine(FLimite, regles);
        reste = tache.Genre != TTacheJournal::Rien;
        if (!reste || (!premier && borne && (dessus > 0 || DepuisMs(debut) >= FBudgetMs))) break;
        const bool ajoute = tache.Genre == TTacheJournal::Ajoute;
        rtf = Rtf(tache.Debut, tache.Fin, ajoute ? 0 : tache.Avis, ajoute, tache.Genre == TTacheJournal::Haut);
      }
      if (!pane) {
        pane = avant = PaneSansUndo();
        vue = LitVue(pane);
        barre = LitBarre(pane);
        ::SendMessageW(pane, WM_SETREDRAW, FALSE, 0);
      }
      if (tache.Genre == TTacheJournal::Haut && tache.Debut < tache.Fin) {
        dessus = tache.Fin - tache.Debut;
        debutDessus = THorloge::now();
      }
      pane = Execute(pane, tache, rtf);
      FPlan.Fait(tache);
      FVueFin.store(FPlan.Vue().Fin);
      bas = bas || tache.Genre != TTacheJournal::Haut;
    }
  } catch (...) {
    // A line that cannot be laid out is missing from the pane; the record
    // keeps it.
    reste = false;
  }
  if (pane) {
    // The view put back at once: a request posted for later would be
    // overtaken by the next step. Following the dialogue, a pane that showed
    // its last line shows it at its bottom edge.
    if (!FStopScroll && (bas || vue.AuBas)) {
      // The caret follows; a selection stays on its lines.
      if (vue.Selection())
        RemetSelection(pane, vue);
      else
        CaretALaFin(pane);
      DefileAuBas(pane);
    } else {
      RemetVue(pane, vue);
    }
    FHauteurVue = HauteurTexte(pane);
    // A scroll bar the rich edit showed or moved while it did not draw is
    // never drawn otherwise, until the user scrolls; the frame is painted
    // again only then (a painting of it costs a few milliseconds).
    if (pane != avant || !(LitBarre(pane) == barre)) FCadreAFaire = true;
    ::SendMessageW(pane, WM_SETREDRAW, TRUE, 0);
    // What a piece above costs shows once the pane lays it out.
    if (dessus > 0) FAllureHaut.Note(dessus, DepuisMs(debutDessus));
    FVueAFaire = true;
    if (bas) ++FTravail.Prises;
  }
  // Painted again a few times a second while more follows (a painting
  // costs as much as a piece), and at the end.
  const UInt64 maintenant = ::GetTickCount64();
  const bool peindre = FVueAFaire && (!reste || maintenant - FVueMs >= PeriodeVueMs);
  if (peindre && pane && borne && DepuisMs(debut) >= FBudgetMs) {
    reste = true;  // this step's work took its time: the painting comes in a step of its own
  } else if (peindre) {
    FVueMs = maintenant;
    FVueAFaire = false;
    ::RedrawWindow(PaneSansUndo(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | (FCadreAFaire ? RDW_FRAME : 0));
    FCadreAFaire = false;
  }
  // The next step comes no sooner than this one took: the pane has at most
  // about half of the window's time, whatever the line rate.
  Suite(reste, static_cast<unsigned>(DepuisMs(debut)));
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
    std::lock_guard<std::mutex> lock(FLock);
    FPoste = false;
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
  // A new window of the pane, during a step, is sized: the step's end puts
  // the view in place.
  if (FEnEtape || !FPane || !FPane->HandleAllocated()) return;
  const HWND pane = PaneSansUndo();
  const LONG hauteur = HauteurTexte(pane);
  const LONG avant = FHauteurVue > 0 ? FHauteurVue : hauteur;
  FHauteurVue = hauteur;
  // The rich edit keeps the view's top where it was: a pane that showed its
  // last line shows it at its bottom edge again, one the user had scrolled
  // up keeps its first line.
  if (!FStopScroll && FHauteurVue != avant && MontreLaFin(pane, avant)) DefileAuBas(pane);
  // Taller, it may show lines not laid out yet.
  if (!FSuite) Suite(true, 0);
}

void TJournalFTP::Efface() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FLimite.Vide();
    FPlan.Vide(FLimite.Fin());
    FVueFin.store(FLimite.Fin());
  }
  FVueAFaire = false;
  FCadreAFaire = false;
  // A new window rather than a deletion, which the rich edit makes slowly
  // for a long text.
  if (FPane) PaneNeuve();
}
