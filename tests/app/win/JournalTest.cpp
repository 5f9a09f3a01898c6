// The FTP log pane: labels, masking, colours, order of lines from another
// thread, scrolling stopped, clearing, a text well past the rich edit's
// default limit, the oldest lines dropped past the record's limit, and what
// the pane holds during a scan and after it.
#include <richedit.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "AppWinTestSupport.h"
#include "app/core/Affichage.h"
#include "tests/app/core/ScanTestSupport.h"

namespace {

using namespace apptest;

class JournalTest : public AppFixture {
protected:
  void SetUp() override {
    AppFixture::SetUp();
    Demarre({});  // no parameter: no connection
    ChargeLangue(u"US");
  }
  HWND Pane() { return Main->meLog->Handle(); }
  LONG Debut(int Ligne) { return static_cast<LONG>(::SendMessageW(Pane(), EM_LINEINDEX, Ligne, 0)); }
  int PremiereVisible() { return static_cast<int>(::SendMessageW(Pane(), EM_GETFIRSTVISIBLELINE, 0, 0)); }
  // Line Ligne at the top of the view (set by position: a scroll by lines
  // goes by a line height of the rich edit's own).
  void AuHaut(int Ligne) {
    POINT position{};
    ::SendMessageW(Pane(), EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&position));
    POINTL ligne{};
    ::SendMessageW(Pane(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&ligne), Debut(Ligne));
    RECT cadre{};
    ::SendMessageW(Pane(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&cadre));
    position.y += ligne.y - cadre.top;
    ::SendMessageW(Pane(), EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&position));
    ASSERT_EQ(PremiereVisible(), Ligne);
  }
  // The caret as a line and a column.
  std::pair<int, LONG> Caret() {
    CHARRANGE r{};
    ::SendMessageW(Pane(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.cpMin, r.cpMax);
    const int ligne = static_cast<int>(::SendMessageW(Pane(), EM_EXLINEFROMCHAR, 0, r.cpMin));
    return {ligne, r.cpMin - Debut(ligne)};
  }
  // How many pixels of the pane's inside the screen shows otherwise than the
  // pane would paint them now (what a missed repaint leaves).
  int PixelsPerimes() {
    // Painted, and the picture handed to the screen (Wine does it when the
    // program waits for messages).
    ::RedrawWindow(Main->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpMessagesFor(200);
    RECT client{};
    ::GetClientRect(Pane(), &client);
    POINT origine{0, 0};
    ::ClientToScreen(Pane(), &origine);
    const auto ecran =
        testsupport::ScreenImage({origine.x, origine.y, origine.x + client.right, origine.y + client.bottom});
    TBitmap rendu(client.right, client.bottom);
    const HDC dc = rendu.Canvas()->Handle();
    const HBRUSH fond = ::CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Main->meLog->Color())));
    ::FillRect(dc, &client, fond);
    ::DeleteObject(fond);
    ::SendMessageW(Pane(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    int n = 0;
    for (Integer y = 0; y < client.bottom; ++y)
      for (Integer x = 0; x < client.right; ++x)
        n += ::GetPixel(ecran->Canvas()->Handle(), x, y) != ::GetPixel(dc, x, y);
    return n;
  }
  // Nombre answers "line <n>" from a worker thread, n counting on from
  // Envoyees, which grows by Nombre.
  void EnvoieDuFil(int& Envoyees, int Nombre) {
    std::thread worker([&] {
      for (int i = 0; i < Nombre; ++i) Main->OnStatus(nullptr, true, u"line " + IntToStr(Envoyees + i));
    });
    worker.join();
    Envoyees += Nombre;
  }
  // Lines logged by Travail on a worker thread as fast as it can while the
  // scan's timer ticks; then a last tick, and with Fin the scan's end.
  void Flux(const std::function<void()>& Travail, bool Fin = true) {
    Main->Journal().SetParLots(true);
    ASSERT_NE(::SetTimer(Main->Handle(), kTick, 250, &Tick), 0u);
    std::atomic<bool> fini{false};
    std::thread worker([&] {
      Travail();
      fini = true;
    });
    const bool fait = Pump([&] { return fini.load(); });
    worker.join();
    ::KillTimer(Main->Handle(), kTick);
    ASSERT_TRUE(fait);
    Main->Journal().Vide();
    ASSERT_TRUE(Pump([] { return Main->Journal().EnAttente() == 0; }));
    if (Fin) Main->Journal().SetParLots(false);
  }
  static constexpr UINT_PTR kTick = 0x4A32;
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) { Main->Journal().VideEnSuite(); }
  // Until the pane has done its work and scrolled where it goes.
  void Calme() {
    ASSERT_TRUE(Pump([this] {
      MSG m;
      return Main->Journal().EnAttente() == 0 && !::PeekMessageW(&m, Pane(), WM_VSCROLL, WM_VSCROLL, PM_NOREMOVE);
    }));
    PumpMessagesFor(100);
  }
  // The pane's last line at its bottom edge: in view, and no more than a
  // line's height of blank space under it.
  void DerniereLigneAuBas() {
    RECT client{};
    ::GetClientRect(Pane(), &client);
    const int n = static_cast<int>(::SendMessageW(Pane(), EM_GETLINECOUNT, 0, 0));
    ASSERT_GE(n, 2);
    POINTL avant{}, derniere{};
    ::SendMessageW(Pane(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&avant), Debut(n - 2));
    ::SendMessageW(Pane(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&derniere), Debut(n - 1));
    const LONG ligne = derniere.y - avant.y;
    ASSERT_GT(ligne, 0);
    EXPECT_LT(derniere.y, client.bottom) << "the last line is not in view";
    EXPECT_GE(derniere.y + 2 * ligne, client.bottom) << "blank space under the last line";
  }
  // The pane holds more lines than it shows: its vertical scroll bar is
  // there and true (range, page and position those of its text), and the
  // screen shows it as the pane would draw it now (a bar left undrawn shows
  // whatever was there before).
  void BarreVraie(const char* Quand) {
    SCOPED_TRACE(Quand);
    const HWND pane = Pane();
    const int n = static_cast<int>(::SendMessageW(pane, EM_GETLINECOUNT, 0, 0));
    ASSERT_GT(static_cast<std::size_t>(n), Main->Journal().LignesVues()) << "too few lines to test";
    SCROLLBARINFO sbi{};
    sbi.cbSize = sizeof(sbi);
    ASSERT_TRUE(::GetScrollBarInfo(pane, OBJID_VSCROLL, &sbi));
    EXPECT_EQ(sbi.rgstate[0] & STATE_SYSTEM_INVISIBLE, 0u) << "no vertical scroll bar";
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    ASSERT_TRUE(::GetScrollInfo(pane, SB_VERT, &si));
    // The text's height, from the last line's top in the text.
    POINT position{};
    ::SendMessageW(pane, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&position));
    POINTL avant{}, derniere{};
    ::SendMessageW(pane, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&avant), Debut(n - 2));
    ::SendMessageW(pane, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&derniere), Debut(n - 1));
    const LONG ligne = derniere.y - avant.y;
    ASSERT_GT(ligne, 0);
    RECT cadre{};
    ::SendMessageW(pane, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&cadre));
    const LONG texte = position.y + derniere.y - cadre.top + ligne, vue = cadre.bottom - cadre.top;
    const LONG etendue = si.nMax - si.nMin + 1;
    EXPECT_GE(etendue, texte - ligne) << "the range does not cover the lines";
    EXPECT_LE(etendue, texte + ligne);
    EXPECT_GE(static_cast<LONG>(si.nPage), vue - ligne);
    EXPECT_LE(static_cast<LONG>(si.nPage), vue + ligne);
    EXPECT_EQ(si.nPos, position.y);
    // What the screen shows of the bar, against the bar drawn again.
    PumpMessagesFor(200);
    const auto vu = testsupport::ScreenImage(sbi.rcScrollBar);
    ::RedrawWindow(pane, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    PumpMessagesFor(200);
    const auto peint = testsupport::ScreenImage(sbi.rcScrollBar);
    int differents = 0;
    for (LONG y = 0; y < sbi.rcScrollBar.bottom - sbi.rcScrollBar.top; ++y)
      for (LONG x = 0; x < sbi.rcScrollBar.right - sbi.rcScrollBar.left; ++x)
        differents += ::GetPixel(vu->Canvas()->Handle(), x, y) != ::GetPixel(peint->Canvas()->Handle(), x, y);
    EXPECT_EQ(differents, 0) << "the scroll bar is not drawn as it is";
  }
  // The clipboard emptied, and its text as lines.
  static void VidePressePapiers() {
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::CloseClipboard();
  }
  static std::vector<String> PressePapiers() {
    String texte;
    if (::OpenClipboard(nullptr)) {
      if (HANDLE h = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const Char*>(::GlobalLock(h))) {
          texte = p;
          ::GlobalUnlock(h);
        }
      }
      ::CloseClipboard();
    }
    return Lignes(texte);
  }
  // The notice a trimmed pane starts with, its count's thousands separated
  // as the status bar's sizes are.
  static String Avis(std::size_t Retirees) {
    return Format(FormatSettings, u"%.0n", {static_cast<double>(Retirees)}) + u" older line(s) removed from the log";
  }
};

// A line as the pane shows it, for the lines a test sends.
struct TEnvoi {
  enum { Reponse, Commande, Note } genre;
  String texte;
  String Affichee() const {
    if (genre == Note) return texte;
    return genre == Reponse ? u"Answer:\t" + texte : u"Command:\t" + MasqueCommande(texte);
  }
  COLORREF Couleur() const { return genre == Note ? CouleurNoteLog : genre == Reponse ? 0x008000u : 0x800000u; }
};

TEST_F(JournalTest, LinesAreLabelledMaskedAndColouredByKind) {
  struct Cas {
    bool reponse;
    const char16_t* texte;
    const char16_t* ligne;
  };
  const Cas cas[] = {
      {true, u"220 Welcome", u"Answer:\t220 Welcome"},
      {false, u"PASS secret", u"Command:\tPASS ******"},
      {false, u"PASS ", u"Command:\tPASS "},
      {false, u"pass secret", u"Command:\tpass secret"},
      {true, u"", u"Answer:\t"},
      {false, u"USER bob", u"Command:\tUSER bob"},
      // Breaks and other control characters in a reply show as blanks: the
      // pane counts its lines.
      {true, u"a\vb\fc\u2028d\u2029e\nf", u"Answer:\ta b c d e f"},
  };
  // Whatever the user selected before, each line gets its own colour.
  for (const Cas& c : cas) {
    ::SendMessageW(Pane(), EM_SETSEL, 0, -1);
    Main->OnStatus(nullptr, c.reponse, c.texte);
  }
  const std::vector<String> lignes = LignesTelles();
  ASSERT_EQ(lignes.size(), std::size(cas));
  EXPECT_EQ(::SendMessageW(Pane(), EM_GETLINECOUNT, 0, 0), static_cast<LRESULT>(std::size(cas)));
  for (std::size_t i = 0; i < std::size(cas); ++i) {
    EXPECT_EQ(lignes[i], cas[i].ligne) << i;
    EXPECT_EQ(CouleurLog(Debut(static_cast<int>(i))), cas[i].reponse ? 0x008000u : 0x800000u) << i;
  }
  // The first line has no line break before it.
  EXPECT_EQ(Main->meLog->Text().rfind(u"Answer:", 0), 0u);
}

// The program's own lines: a note (what a deletion came to) in its colour,
// an error in another, so that a note does not read as an error.
TEST_F(JournalTest, NotesAndErrorsOfTheProgramHaveColoursOfTheirOwn) {
  Main->OnStatus(nullptr, true, u"250 DELE command successful.");
  Main->LogText(u"Deletion in \"/a\": 1 item(s) deleted");
  Main->LogError(u"Error: 530 Login incorrect.");
  ASSERT_EQ(LignesTelles().size(), 3u);
  EXPECT_EQ(CouleurLog(Debut(1)), static_cast<COLORREF>(CouleurNoteLog));
  EXPECT_EQ(CouleurLog(Debut(2)), static_cast<COLORREF>(CouleurErreurLog));
  EXPECT_NE(CouleurNoteLog, CouleurErreurLog);
  for (const TColor dialogue : {CouleurLigneLog(true), CouleurLigneLog(false)}) {
    EXPECT_NE(CouleurNoteLog, dialogue);
    EXPECT_NE(CouleurErreurLog, dialogue);
  }
}

TEST_F(JournalTest, LinesFromAWorkerArriveInOrderInBatches) {
  constexpr int kLignes = 1900;
  std::thread worker([this] {
    for (int i = 0; i < kLignes; ++i) Main->OnStatus(nullptr, i % 2 == 0, u"line " + IntToStr(i));
  });
  worker.join();
  // The worker never waited for the screen: everything is still queued or
  // on its way in a few posted batches.
  ASSERT_TRUE(
      Pump([&] { return Main->Journal().NombreLignes() == kLignes && Main->Journal().EnAttente() == 0; }, 20000));
  const std::vector<String> lignes = LignesTelles();
  ASSERT_EQ(lignes.size(), static_cast<std::size_t>(kLignes));
  for (int i = 0; i < kLignes; ++i)
    ASSERT_EQ(lignes[i], (i % 2 == 0 ? u"Answer:\tline " : u"Command:\tline ") + IntToStr(i)) << i;
  // A line of the user-interface thread comes after what was queued before it.
  std::thread encore([this] { Main->OnStatus(nullptr, true, u"queued"); });
  encore.join();
  Main->OnStatus(nullptr, false, u"NOOP");
  ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
  const std::vector<String> fin = LignesTelles();
  ASSERT_GE(fin.size(), 2u);
  EXPECT_EQ(fin[fin.size() - 2], u"Answer:\tqueued");
  EXPECT_EQ(fin.back(), u"Command:\tNOOP");
}

TEST_F(JournalTest, StoppedScrollingKeepsTheCaretAndClearEmptiesThePane) {
  for (int i = 0; i < 50; ++i) Main->OnStatus(nullptr, true, u"first " + IntToStr(i));
  // Every line posts its scroll to the bottom: all of them are served
  // before scrolling stops (a fixed pause was too short on a loaded machine).
  ASSERT_TRUE(Pump([this] {
    MSG m;
    return !::PeekMessageW(&m, Pane(), WM_VSCROLL, WM_VSCROLL, PM_NOREMOVE);
  }));
  PumpMessagesFor(100);
  Main->mStopScrollClick(nullptr);
  EXPECT_TRUE(Main->mStopScroll->Checked());
  ::SendMessageW(Pane(), EM_SETSEL, 5, 5);
  ::SendMessageW(Pane(), EM_SCROLLCARET, 0, 0);
  const LRESULT vue = ::SendMessageW(Pane(), EM_GETFIRSTVISIBLELINE, 0, 0);
  for (int i = 0; i < 50; ++i) Main->OnStatus(nullptr, false, u"more " + IntToStr(i));
  PumpMessagesFor(100);
  CHARRANGE r{};
  ::SendMessageW(Pane(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.cpMin, 5);
  EXPECT_EQ(r.cpMax, 5);
  EXPECT_EQ(::SendMessageW(Pane(), EM_GETFIRSTVISIBLELINE, 0, 0), vue);
  EXPECT_EQ(LignesTelles().size(), 100u);

  Main->mClearLogClick(nullptr);
  EXPECT_TRUE(Main->meLog->Text().empty());
  Main->OnStatus(nullptr, true, u"after");
  EXPECT_EQ(Main->meLog->Text(), u"Answer:\tafter");
}

// Lines longer than the pane is wide: the view shows their start (nothing
// cut on the left) and follows the last line, batch after batch, from the
// user-interface thread and from a worker alike.
TEST_F(JournalTest, TheViewShowsTheStartOfLongLinesAndFollowsTheLast) {
  auto Suivi = [this](const char* Quand) {
    SCOPED_TRACE(Quand);
    ASSERT_TRUE(Pump([this] {
      MSG m;
      return Main->Journal().EnAttente() == 0 && !::PeekMessageW(&m, Pane(), WM_VSCROLL, WM_HSCROLL, PM_NOREMOVE);
    }));
    PumpMessagesFor(100);
    RECT client{};
    ::GetClientRect(Pane(), &client);
    const int derniere = static_cast<int>(::SendMessageW(Pane(), EM_GETLINECOUNT, 0, 0)) - 1;
    POINTL debut{};
    ::SendMessageW(Pane(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&debut), Debut(derniere));
    EXPECT_GE(debut.x, 0) << "the last line's start is scrolled out on the left";
    EXPECT_LT(debut.x, 10);
    EXPECT_GE(debut.y, 0);
    EXPECT_LT(debut.y, client.bottom) << "the last line is not in view";
  };
  const String longue = u"START " + String(400, u'x') + u" END";
  for (int i = 0; i < 30; ++i) Main->OnStatus(nullptr, i % 2 == 0, IntToStr(i) + u" " + longue);
  Suivi("lines of the user-interface thread");
  std::thread worker([&] {
    for (int i = 0; i < 30; ++i) Main->OnStatus(nullptr, true, longue);
  });
  worker.join();
  Suivi("a worker's batch");
  Capture(Main, DossierCaptures(), "log_long_lines");
}

TEST_F(JournalTest, TheLogHoldsFarMoreThanTheDefaultLimit) {
  // Few long lines: each append on the window's thread costs the same
  // whatever its length, and the limit is about characters.
  const String longue(1800, u'x');
  for (int i = 0; i < 120; ++i) Main->OnStatus(nullptr, true, longue);
  EXPECT_GT(Main->meLog->GetTextLen(), 200000);
  EXPECT_EQ(LignesTelles().size(), 120u);
}

// Enlarged while it follows the dialogue, the pane fills with the last
// lines: no blank space under the last one. With scrolling stopped, the
// user's place stays.
TEST_F(JournalTest, EnlargedThePaneFillsWithItsLastLines) {
  for (int i = 0; i < 100; ++i) Main->OnStatus(nullptr, true, u"line " + IntToStr(i));
  Calme();
  const Integer hauteur = Main->meLog->Height();
  Main->meLog->SetHeight(hauteur * 5);
  Calme();
  RECT client{};
  ::GetClientRect(Pane(), &client);
  ASSERT_GT(client.bottom, hauteur * 4);
  DerniereLigneAuBas();

  Main->meLog->SetHeight(hauteur);
  Calme();
  Main->mStopScrollClick(nullptr);
  ::SendMessageW(Pane(), WM_VSCROLL, SB_TOP, 0);
  Calme();
  Main->meLog->SetHeight(hauteur * 5);
  Calme();
  EXPECT_EQ(PremiereVisible(), 0) << "scrolling stopped: the view stays where the user put it";
  Main->mStopScrollClick(nullptr);
}

// A change of size keeps the reader's place: a pane scrolled up keeps its
// first line, enlarged or made smaller, whether scrolling is stopped or not;
// one that showed its last line shows it at its bottom edge.
TEST_F(JournalTest, AChangeOfSizeKeepsTheReadersPlace) {
  for (int i = 0; i < 100; ++i) Main->OnStatus(nullptr, true, u"line " + IntToStr(i));
  Calme();
  const Integer hauteur = Main->meLog->Height();
  auto Taille = [&](Integer Hauteur) {
    Main->meLog->SetHeight(Hauteur);
    Calme();
  };
  for (const bool arrete : {false, true}) {
    SCOPED_TRACE(arrete ? "scrolling stopped" : "following");
    if (arrete) Main->mStopScrollClick(nullptr);
    for (const int premiere : {0, 40}) {
      SCOPED_TRACE(premiere);
      AuHaut(premiere);
      Taille(hauteur * 4);
      EXPECT_EQ(PremiereVisible(), premiere) << "enlarged";
      Taille(hauteur);
      EXPECT_EQ(PremiereVisible(), premiere) << "made smaller";
    }
    if (arrete) Main->mStopScrollClick(nullptr);
  }
  ::SendMessageW(Pane(), WM_VSCROLL, SB_BOTTOM, 0);
  Calme();
  Taille(hauteur * 4);
  DerniereLigneAuBas();
  Taille(hauteur);
  DerniereLigneAuBas();
  // The main window maximized and restored, the pane at its last line.
  ::ShowWindow(Main->Handle(), SW_MAXIMIZE);
  Calme();
  ASSERT_GT(Main->meLog->Height(), hauteur);
  DerniereLigneAuBas();
  ::SendMessageW(Pane(), WM_VSCROLL, SB_TOP, 0);
  ::ShowWindow(Main->Handle(), SW_RESTORE);
  Calme();
  EXPECT_EQ(PremiereVisible(), 0) << "restored";
}

// Select all, then Copy, while the pane fills in a backlog: the clipboard
// holds what the pane holds when Copy comes, and once the fill-in is done,
// the whole record.
TEST_F(JournalTest, SelectAllAndCopyDuringAFillInCopyWhatThePaneHolds) {
  Main->Journal().SetMorceaux(7, 0);
  Main->Journal().SetParLots(true);
  int envoyees = 0;
  EnvoieDuFil(envoyees, 100);
  Main->Journal().SetParLots(false);
  Main->Journal().Vide();  // the newest piece
  ASSERT_EQ(LignesTelles().size(), 7u);
  ::SetFocus(Pane());
  Touche(Pane(), 'A', false, true);
  Main->Journal().Vide();  // a piece above, meanwhile
  ASSERT_GT(Main->Journal().EnAttente(), 0u) << "the fill-in ended too soon to test";
  VidePressePapiers();
  Touche(Pane(), 'C', false, true);
  const std::vector<String> tenues = LignesTelles();
  EXPECT_EQ(tenues.size(), 14u);
  EXPECT_EQ(PressePapiers(), tenues);
  ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
  VidePressePapiers();
  Touche(Pane(), 'C', false, true);
  const std::vector<String> copiees = PressePapiers();
  ASSERT_EQ(copiees.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(copiees[i], u"Answer:\tline " + IntToStr(i)) << i;
  // A selection of a few lines stays on them while more fill in above.
  Main->mClearLogClick(nullptr);
  Main->Journal().SetParLots(true);
  EnvoieDuFil(envoyees, 100);
  Main->Journal().SetParLots(false);
  Main->Journal().Vide();
  ::SendMessageW(Pane(), EM_SETSEL, Debut(2) + 3, Debut(4) + 5);
  Main->Journal().Vide();
  VidePressePapiers();
  Touche(Pane(), 'C', false, true);
  EXPECT_EQ(PressePapiers(), (std::vector<String>{u"wer:\tline 195", u"Answer:\tline 196", u"Answe"}));
}

// During a flow the pane, enlarged, shows its newest lines at once down to
// its bottom edge, with its scroll bar; no tick of the flow comes meanwhile.
TEST_F(JournalTest, EnlargedDuringAFlowThePaneFillsAtOnce) {
  Main->Journal().SetParLots(true);
  int envoyees = 0;
  EnvoieDuFil(envoyees, 300);
  Main->Journal().Vide();  // the tick
  Calme();
  const Integer hauteur = Main->meLog->Height();
  Main->meLog->SetHeight(hauteur * 4);
  ASSERT_TRUE(Pump([] { return Main->Journal().EnAttente() == 0; }, 10000)) << "the lines now in view never came";
  Calme();
  DerniereLigneAuBas();
  const std::vector<String> lignes = LignesTelles();
  ASSERT_GE(lignes.size(), Main->Journal().LignesVues());
  EXPECT_EQ(lignes.back(), u"Answer:\tline 299");
  EXPECT_EQ(lignes.front(), u"Answer:\tline " + IntToStr(300 - static_cast<int>(lignes.size())));
  BarreVraie("enlarged during a flow");
  Main->meLog->SetHeight(hauteur);
  Main->Journal().SetParLots(false);
}

// Past the record's limit the oldest lines go, one for one: the pane holds
// the last of the dialogue, in order, masked and coloured, under a notice in
// the notes' colour that counts exactly what went; lines from a worker and
// from the window's own thread alike, and a batch longer than the record
// keeps.
TEST_F(JournalTest, OrderMaskingAndColoursHoldPastTheLimit) {
  constexpr std::size_t kLimite = 10;
  Main->Journal().SetLimite(kLimite);
  std::vector<TEnvoi> envois;
  auto Envoie = [&](const TEnvoi& e) {
    envois.push_back(e);
    if (e.genre == TEnvoi::Note)
      Main->LogText(e.texte);
    else
      Main->OnStatus(nullptr, e.genre == TEnvoi::Reponse, e.texte);
  };
  auto DuTravailleur = [&](int Nombre, const String& Nom) {
    std::vector<TEnvoi> lot;
    for (int i = 0; i < Nombre; ++i)
      lot.push_back(
          {i % 3 == 1 ? TEnvoi::Commande : TEnvoi::Reponse, (i % 3 == 1 ? u"PASS " : u"") + Nom + IntToStr(i)});
    envois.insert(envois.end(), lot.begin(), lot.end());
    std::thread worker([&] {
      for (const TEnvoi& e : lot) Main->OnStatus(nullptr, e.genre == TEnvoi::Reponse, e.texte);
    });
    worker.join();
  };
  auto Verifie = [&] {
    ASSERT_TRUE(
        Pump([&] { return Main->Journal().EnAttente() == 0 && Main->Journal().NombreLignes() == envois.size(); }));
    const std::size_t retirees = envois.size() > kLimite ? envois.size() - kLimite : 0;
    const std::size_t avis = retirees > 0 ? 1 : 0;
    EXPECT_EQ(Main->Journal().Limite().Retirees(), retirees);
    const std::vector<String> lignes = LignesTelles();
    ASSERT_EQ(lignes.size(), envois.size() - retirees + avis);
    if (avis) {
      EXPECT_EQ(lignes[0], Avis(retirees));
      EXPECT_EQ(CouleurLog(Debut(0)), static_cast<COLORREF>(CouleurNoteLog));
    }
    for (std::size_t i = 0; i + avis < lignes.size(); ++i) {
      const TEnvoi& e = envois[retirees + i];
      EXPECT_EQ(lignes[i + avis], e.Affichee()) << i;
      EXPECT_EQ(CouleurLog(Debut(static_cast<int>(i + avis))), e.Couleur()) << i;
    }
  };
  for (int i = 0; i < 8; ++i) Envoie({i % 2 ? TEnvoi::Commande : TEnvoi::Reponse, u"ui " + IntToStr(i)});
  Envoie({TEnvoi::Commande, u"PASS secret"});
  Envoie({TEnvoi::Note, u"/a: 1 listing line(s) not understood"});
  Verifie();  // exactly the limit: nothing goes
  EXPECT_EQ(LignesTelles().front(), u"Answer:\tui 0");
  Envoie({TEnvoi::Reponse, u"230 eleventh"});
  Verifie();
  DuTravailleur(7, u"w");
  Verifie();
  Envoie({TEnvoi::Commande, u"PASS x"});
  Verifie();
  // Longer than the record keeps: the batch's own first lines go too.
  DuTravailleur(25, u"long ");
  Verifie();
  ::SendMessageW(Pane(), WM_VSCROLL, SB_TOP, 0);
  Capture(Main, DossierCaptures(), "log_trimmed_top");
}

TEST_F(JournalTest, TheNoticeCountsDroppedLinesAndClearStartsTheCountAgain) {
  Main->Journal().SetLimite(10);
  auto Lignes = [this](int Nombre, const String& Nom) {
    for (int i = 0; i < Nombre; ++i) Main->OnStatus(nullptr, true, Nom + IntToStr(i));
    ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
  };
  Lignes(11, u"a");
  EXPECT_EQ(LignesTelles().front(), Avis(1));
  EXPECT_EQ(LignesTelles().size(), 11u);
  Lignes(4, u"b");
  EXPECT_EQ(LignesTelles().front(), Avis(5));
  EXPECT_EQ(LignesTelles()[1], u"Answer:\ta5");
  Lignes(1, u"c");
  EXPECT_EQ(LignesTelles().front(), Avis(6));
  EXPECT_EQ(LignesTelles().size(), 11u);
  EXPECT_EQ(LignesTelles().back(), u"Answer:\tc0");

  // Clear empties the pane, notice and all, with the lines a worker logged
  // before the click, and the next lines count from nothing.
  std::thread worker([this] { Main->OnStatus(nullptr, true, u"logged before Clear"); });
  worker.join();
  Main->mClearLogClick(nullptr);
  EXPECT_EQ(Main->meLog->Text(), u"");
  EXPECT_EQ(Main->Journal().Limite().Retirees(), 0u);
  PumpMessagesFor(100);
  EXPECT_EQ(Main->meLog->Text(), u"");
  Main->OnStatus(nullptr, false, u"NOOP");
  EXPECT_EQ(Main->meLog->Text(), u"Command:\tNOOP");
  Lignes(10, u"d");
  EXPECT_EQ(LignesTelles().front(), Avis(1));
  EXPECT_EQ(LignesTelles()[1], u"Answer:\td0");

  ChargeLangue(u"FR");
  Lignes(5, u"e");
  EXPECT_EQ(LignesTelles().front(), u"6 ligne(s) plus ancienne(s) retir\u00e9e(s) du journal");
}

// With scrolling stopped, the lines the record drops go from the pane's top
// and the text the user looks at stays in view, the caret on the same
// character; what went is replaced by the notice. Held during a scan, the
// pane does not change at all until the scan ends, then comes to the record
// the same way. The same when the lines go in one message or over several.
TEST_F(JournalTest, StoppedScrollingKeepsTheSameTextInViewAcrossATrim) {
  Main->Journal().SetLimite(80);
  auto Regarde = [this](int Premiere, int LigneCaret, LONG Colonne) {
    POINT position{};
    ::SendMessageW(Pane(), EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&position));
    POINTL ligne{};
    ::SendMessageW(Pane(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&ligne), Debut(Premiere));
    position.y += ligne.y;
    ::SendMessageW(Pane(), EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&position));
    const LONG c = Debut(LigneCaret) + Colonne;
    ::SendMessageW(Pane(), EM_SETSEL, c, c);
    ASSERT_EQ(PremiereVisible(), Premiere);
  };
  for (const auto& [morceau, flux] : {std::pair{100u, false}, std::pair{7u, false}, std::pair{7u, true}}) {
    SCOPED_TRACE(::testing::Message() << morceau << " lines a message" << (flux ? ", during a scan" : ""));
    Main->mClearLogClick(nullptr);
    Main->Journal().SetMorceaux(morceau, 0);
    for (int i = 0; i < 80; ++i) Main->OnStatus(nullptr, true, u"line " + IntToStr(i));
    Calme();
    Main->mStopScrollClick(nullptr);
    Main->Journal().SetParLots(flux);
    Regarde(50, 51, 5);
    const std::vector<String> avant = LignesTelles();
    int envoyees = 80;
    EnvoieDuFil(envoyees, 41);  // 121 lines: the first 41 go
    Main->Journal().Vide();     // a tick of the scan's timer, or the step the lines posted
    ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
    if (flux) {
      EXPECT_EQ(LignesTelles(), avant) << "held during a scan, the pane changed";
      EXPECT_EQ(PremiereVisible(), 50);
      Main->Journal().SetParLots(false);
      ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
    }
    const std::vector<String> apres = LignesTelles();
    ASSERT_EQ(apres.front(), Avis(41));
    ASSERT_EQ(apres.size(), 81u);
    EXPECT_EQ(PremiereVisible(), 10);
    EXPECT_EQ(apres[PremiereVisible()], avant[50]);
    EXPECT_EQ(apres[Caret().first], avant[51]);
    EXPECT_EQ(Caret().second, 5);
    EXPECT_EQ(apres.back(), u"Answer:\tline 120");

    // Looking at lines that go: the view goes to the notice.
    Regarde(3, 4, 2);
    for (int i = 0; i < 41; ++i) Main->OnStatus(nullptr, true, u"more " + IntToStr(i));
    ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
    EXPECT_EQ(LignesTelles().front(), Avis(82));
    EXPECT_EQ(PremiereVisible(), 0);
    EXPECT_EQ(Caret(), (std::pair<int, LONG>{0, 0}));
    Main->mStopScrollClick(nullptr);
  }
}

// Lines logged before the log has a pane wait in its record; once a pane
// takes them it shows the last of them under the notice.
TEST_F(JournalTest, LinesBeforeAPaneWaitInTheRecord) {
  Main->mClearLogClick(nullptr);
  TJournalFTP journal;  // no pane and no window yet
  journal.SetLimite(10);
  for (int i = 0; i < 15; ++i) journal.Ajoute(true, u"l" + IntToStr(i));
  EXPECT_EQ(journal.Limite().Lignes(), 10u);
  EXPECT_EQ(journal.Limite().Retirees(), 5u);
  journal.SetPane(Main->meLog);
  journal.Ajoute(true, u"l15");
  EXPECT_EQ(journal.EnAttente(), 0u);
  EXPECT_EQ(journal.NombreLignes(), 16u);
  std::vector<String> attendues{Avis(6)};
  for (int i = 6; i < 16; ++i) attendues.push_back(u"Answer:\tl" + IntToStr(i));
  EXPECT_EQ(LignesTelles(), attendues);
}

// During a scan the pane, following the dialogue, holds the newest lines it
// shows and a couple more, whatever its height, the last at its bottom
// edge, and rewrites them in place; the rest waits in the record.
TEST_F(JournalTest, DuringAScanThePaneHoldsAboutAScreenOfTheNewestLines) {
  Main->Journal().SetParLots(true);
  const Integer hauteur = Main->meLog->Height();
  const String prefixe = u"Answer:\tline ";
  int envoyees = 0;
  for (const int facteur : {1, 3}) {
    SCOPED_TRACE(::testing::Message() << "pane " << facteur << "x its height");
    Main->meLog->SetHeight(hauteur * facteur);
    PumpMessagesFor(100);
    const HWND fenetre = Pane();
    for (int prise = 0; prise < 3; ++prise) {
      EnvoieDuFil(envoyees, 300);
      Main->Journal().Vide();  // the timer's tick
      ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
      DerniereLigneAuBas();
      const std::vector<String> lignes = LignesTelles();
      ASSERT_GE(lignes.size(), 3u);
      // How many of the pane's lines its window shows, measured on them.
      POINTL a{}, b{};
      const auto n = static_cast<int>(lignes.size());
      ::SendMessageW(Pane(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&a), Debut(n - 2));
      ::SendMessageW(Pane(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&b), Debut(n - 1));
      ASSERT_GT(b.y, a.y);
      RECT r{};
      ::SendMessageW(Pane(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
      const auto vues = static_cast<std::size_t>((r.bottom - r.top) / (b.y - a.y));
      EXPECT_GE(lignes.size(), vues) << "the pane shows blank space";
      EXPECT_LE(lignes.size(), vues + TJournalFTP::MargeVue + 1);
      for (std::size_t i = 0; i < lignes.size(); ++i)
        EXPECT_EQ(lignes[i], prefixe + IntToStr(envoyees - static_cast<int>(lignes.size() - i))) << i;
      EXPECT_EQ(CouleurLog(Debut(0)), static_cast<COLORREF>(CouleurLigneLog(true)));
      EXPECT_EQ(Main->Journal().NombreLignes(), static_cast<std::size_t>(envoyees));
      EXPECT_EQ(Pane(), fenetre) << "the pane's window was made anew";
    }
  }
  Main->meLog->SetHeight(hauteur);
  Main->Journal().SetParLots(false);
}

// A window too large to rewrite in place goes whole at a scan's first tick;
// when the scan ends the pane fills in the whole record above the newest
// lines, and lines go in one by one again after it.
TEST_F(JournalTest, AScansFirstTickRenewsALargeWindowAndItsEndFillsInTheRecord) {
  Main->Journal().SetMorceaux(50, 0);  // one piece a message
  int envoyees = 0;
  auto Envoie = [&](int Nombre) { EnvoieDuFil(envoyees, Nombre); };
  Envoie(500);
  ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
  ASSERT_EQ(LignesTelles().size(), 500u);
  const HWND fenetre = Pane();

  Main->Journal().SetParLots(true);
  Envoie(300);
  Main->Journal().Vide();  // the tick
  EXPECT_NE(Pane(), fenetre) << "500 lines deleted in place";
  EXPECT_LE(LignesTelles().size(), Main->Journal().LignesVues() + TJournalFTP::MargeVue);

  Envoie(300);
  Main->Journal().SetParLots(false);  // the scan's end
  Main->Journal().VideEnSuite();
  ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
  std::vector<String> lignes = LignesTelles();
  ASSERT_EQ(lignes.size(), 1100u);
  for (int i = 0; i < 1100; ++i) ASSERT_EQ(lignes[i], u"Answer:\tline " + IntToStr(i)) << i;
  DerniereLigneAuBas();

  Envoie(40);
  ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
  EXPECT_EQ(LignesTelles().size(), 1140u);
}

// A backlog goes into the pane a piece per message: the newest first, the
// rest filled in above; a line of the window's own thread goes in at the
// bottom meanwhile. The screen ends up showing the pane down to its last
// line. Clear stops a fill-in under way.
TEST_F(JournalTest, ABacklogFillsInAPieceAtATimeNewestFirst) {
  Main->Journal().SetMorceaux(7, 0);
  Main->Journal().SetParLots(true);  // the lines wait, as during a scan
  std::thread worker([this] {
    for (int i = 0; i < 100; ++i) Main->OnStatus(nullptr, i % 2 == 0, u"w" + IntToStr(i));
  });
  worker.join();
  auto Ligne = [](int i) { return (i % 2 == 0 ? u"Answer:\tw" : u"Command:\tw") + IntToStr(i); };
  Main->Journal().SetParLots(false);
  Main->Journal().Vide();
  std::vector<String> attendues;
  for (int i = 93; i < 100; ++i) attendues.push_back(Ligne(i));
  EXPECT_EQ(LignesTelles(), attendues) << "the newest piece first";
  EXPECT_EQ(Main->Journal().EnAttente(), 93u);
  Main->OnStatus(nullptr, false, u"NOOP");
  attendues.push_back(u"Command:\tNOOP");
  EXPECT_EQ(LignesTelles(), attendues) << "the window's own line goes in at once";
  Main->Journal().Vide();
  EXPECT_EQ(LignesTelles().size(), 15u) << "one more piece, above";
  EXPECT_EQ(LignesTelles().front(), Ligne(86));
  // The rest follows by itself.
  ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
  const std::vector<String> lignes = LignesTelles();
  ASSERT_EQ(lignes.size(), 101u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(lignes[i], Ligne(i)) << i;
  EXPECT_EQ(lignes.back(), u"Command:\tNOOP");
  for (int i = 0; i < 101; ++i)
    EXPECT_EQ(CouleurLog(Debut(i)), static_cast<COLORREF>(CouleurLigneLog(lignes[i].rfind(u"Answer:", 0) == 0))) << i;
  // Painted only a few times a second on the way: the screen ends up
  // showing what the pane holds, down to its last line.
  EXPECT_EQ(PixelsPerimes(), 0);
  DerniereLigneAuBas();
  Capture(Main, DossierCaptures(), "log_filled_in");

  std::thread encore([this] {
    for (int i = 0; i < 100; ++i) Main->OnStatus(nullptr, true, u"again " + IntToStr(i));
  });
  encore.join();
  Main->Journal().Vide();
  ASSERT_GT(Main->Journal().EnAttente(), 0u);
  Main->mClearLogClick(nullptr);
  EXPECT_EQ(Main->Journal().EnAttente(), 0u);
  Main->OnStatus(nullptr, false, u"NOOP");
  PumpMessagesFor(100);
  EXPECT_EQ(LignesTelles(), std::vector<String>{u"Command:\tNOOP"});
}

// 10,000 lines logged by a worker as fast as it can while the scan's timer
// ticks: when the flow ends the pane holds exactly the record's last lines,
// in order, masked and coloured, under a notice counting exactly the rest;
// enlarged, it shows its last line at its bottom edge.
TEST_F(JournalTest, AFastFlowEndsWithTheWholeRecordInThePane) {
  constexpr int kLignes = 10000;
  const auto limite = static_cast<int>(Main->Journal().Limite().Maximum());
  ASSERT_GE(limite, 2000);
  auto Texte = [](int i) { return (i % 3 == 1 ? u"PASS w" : u"w") + IntToStr(i); };
  auto Affichee = [&](int i) {
    return i % 3 == 1 ? u"Command:\t" + MasqueCommande(Texte(i)) : u"Answer:\t" + Texte(i);
  };
  Flux([&] {
    for (int i = 0; i < kLignes; ++i) Main->OnStatus(nullptr, i % 3 != 1, Texte(i));
  });
  ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
  BarreVraie("after the fill-in");
  DerniereLigneAuBas();  // before the colours are read, which moves the caret
  const std::vector<String> lignes = LignesTelles();
  ASSERT_EQ(lignes.size(), static_cast<std::size_t>(limite) + 1);
  EXPECT_EQ(lignes[0], Avis(kLignes - limite));
  EXPECT_EQ(Main->Journal().Limite().Retirees(), static_cast<std::size_t>(kLignes - limite));
  for (int i = 0; i < limite; ++i) ASSERT_EQ(lignes[i + 1], Affichee(kLignes - limite + i)) << i;
  EXPECT_EQ(CouleurLog(Debut(0)), static_cast<COLORREF>(CouleurNoteLog));
  for (int i = 1; i < 4; ++i)
    EXPECT_EQ(CouleurLog(Debut(i)), static_cast<COLORREF>(CouleurLigneLog(lignes[i].rfind(u"Answer:", 0) == 0)));

  ::SendMessageW(Pane(), WM_VSCROLL, SB_BOTTOM, 0);
  Main->meLog->SetHeight(Main->meLog->Height() * 5);
  Calme();
  DerniereLigneAuBas();
  BarreVraie("enlarged after the fill-in");
  Capture(Main, DossierCaptures(), "log_enlarged_after_flow");
}

// Scrolling stopped during such a flow: the pane keeps the lines the user
// reads, the same line at the top of the view and the caret where it was,
// the record's older lines filled in above them; the new lines join the
// record only. Once the flow ends the pane comes to the record: the lines
// the user read went from it, and the view goes to its top.
TEST_F(JournalTest, HeldDuringAFlowTheViewStaysAndTheRecordGoesOn) {
  int envoyees = 0;
  EnvoieDuFil(envoyees, 300);
  Calme();
  Main->Journal().SetParLots(true);
  EnvoieDuFil(envoyees, 100);
  Main->Journal().Vide();  // a tick: the newest lines only
  Calme();
  const std::size_t tenues = LignesTelles().size();
  ASSERT_LT(tenues, 100u);
  Main->mStopScrollClick(nullptr);
  ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
  std::vector<String> lignes = LignesTelles();
  ASSERT_EQ(lignes.size(), 400u) << "the older lines did not fill in above";
  // The user looks a little higher, the caret on a line of the view.
  ::SendMessageW(Pane(), WM_VSCROLL, SB_LINEUP, 0);
  const int premiere = PremiereVisible();
  const LONG caret = Debut(premiere + 1) + 3;
  ::SendMessageW(Pane(), EM_SETSEL, caret, caret);
  const String enHaut = lignes[premiere], ligneCaret = lignes[premiere + 1];
  const String derniere = lignes.back();

  Flux(
      [&] {
        for (int i = 0; i < 5000; ++i) Main->OnStatus(nullptr, true, u"line " + IntToStr(envoyees + i));
      },
      false);
  envoyees += 5000;
  lignes = LignesTelles();
  EXPECT_EQ(lignes.size(), 400u);
  EXPECT_EQ(lignes.back(), derniere) << "new lines came under the view";
  EXPECT_EQ(lignes[PremiereVisible()], enHaut) << "the view moved";
  EXPECT_EQ(lignes[Caret().first], ligneCaret);
  EXPECT_EQ(Caret().second, 3);
  EXPECT_EQ(Main->Journal().NombreLignes(), static_cast<std::size_t>(envoyees));
  EXPECT_EQ(Main->Journal().Limite().Ligne(envoyees - 1).Texte, u"line " + IntToStr(envoyees - 1));

  Main->Journal().SetParLots(false);
  ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
  lignes = LignesTelles();
  const auto limite = static_cast<int>(Main->Journal().Limite().Maximum());
  ASSERT_EQ(lignes.size(), static_cast<std::size_t>(limite) + 1);
  EXPECT_EQ(lignes.front(), Avis(envoyees - limite));
  EXPECT_EQ(lignes[1], u"Answer:\tline " + IntToStr(envoyees - limite));
  EXPECT_EQ(lignes.back(), u"Answer:\tline " + IntToStr(envoyees - 1));
  EXPECT_EQ(PremiereVisible(), 0);
  Main->mStopScrollClick(nullptr);
}

// A scan through the window at the server's full speed, one folder refused:
// afterwards the pane holds the whole dialogue line for line, from the
// server's greeting to the closing note, with the refusal, and no notice;
// at its default size its last line sits at its bottom edge.
TEST_F(JournalTest, AfterAScanThePaneHoldsItsWholeDialogue) {
  FtpServer server({.generate = 1, .refuseCwd = {"/empty"}});
  server.Start();
  Ferme();
  Cree(Params(server, {u"-passive", u"-US"}));
  Main->Show();
  ASSERT_TRUE(AttendScan());
  const std::vector<String> lignes = LignesLog();
  ASSERT_GT(lignes.size(), 60u) << "too short a dialogue to test";
  EXPECT_EQ(lignes.front().rfind(u"Answer:\t220", 0), 0u) << "the greeting is gone";
  EXPECT_EQ(lignes.back(), u"Finished; 1 folder(s) could not be read (partial totals)");
  EXPECT_EQ(CouleurLog(Debut(static_cast<int>(lignes.size() - 1))), static_cast<COLORREF>(CouleurNoteLog));
  // Every command the server received, in order, each with its reply.
  std::vector<String> commandes;
  std::size_t refus = 0;
  for (std::size_t i = 0; i < lignes.size(); ++i) {
    EXPECT_EQ(lignes[i].find(u"removed from the log"), String::npos) << i;
    EXPECT_EQ(lignes[i].find(server.Password()), String::npos) << i;
    if (lignes[i].rfind(u"Command:\t", 0) != 0) continue;
    commandes.push_back(lignes[i].substr(9));
    ASSERT_LT(i + 1, lignes.size());
    EXPECT_EQ(lignes[i + 1].rfind(u"Answer:\t", 0), 0u) << "no reply after " << Utf8Text(lignes[i]);
    if (lignes[i].rfind(u"Command:\tCWD ", 0) == 0 && lignes[i].ends_with(u"empty") &&
        lignes[i + 1].rfind(u"Answer:\t550", 0) == 0)
      ++refus;
  }
  std::vector<String> serveur;
  for (const String& c : server.Commands()) serveur.push_back(MasqueCommande(scantest::Wire(Utf8Text(c))));
  EXPECT_EQ(commandes, serveur);
  EXPECT_EQ(refus, 1u) << "the refusal is not in the pane";
  DerniereLigneAuBas();
  BarreVraie("after the scan");
  Capture(Main, DossierCaptures(), "log_after_scan");
  Main->meLog->SetHeight(Main->meLog->Height() * 4);
  Calme();
  BarreVraie("enlarged");
  DerniereLigneAuBas();
}

// A real scan through the window whose log passes the record's limit: the
// pane keeps the last of the dialogue, the commands exactly the last the
// server received, in order, under the notice that counts the rest.
TEST_F(JournalTest, AScanLongerThanTheRecordKeepsItsLastLinesInOrder) {
  FtpServer server({.generate = 2});
  server.Start();
  Ferme();
  Cree(Params(server, {u"-passive", u"-US"}));
  Main->Journal().SetLimite(30);
  Main->Show();
  ASSERT_TRUE(AttendScan());
  const std::vector<String> lignes = LignesLog();
  const TLimiteJournal& limite = Main->Journal().Limite();
  ASSERT_GT(limite.Retirees(), 30u) << "the scan logs too few lines to test the limit";
  EXPECT_EQ(limite.Retirees() + limite.Lignes(), Main->Journal().NombreLignes());
  ASSERT_EQ(lignes.size(), 31u);
  EXPECT_EQ(lignes.front(), Avis(limite.Retirees()));
  std::vector<String> commandes;
  for (std::size_t i = 1; i < lignes.size(); ++i) {
    if (lignes[i].rfind(u"Command:\t", 0) == 0) commandes.push_back(lignes[i].substr(9));
    EXPECT_EQ(lignes[i].find(server.Password()), String::npos);
  }
  std::vector<String> serveur;
  for (const String& c : server.Commands()) serveur.push_back(MasqueCommande(scantest::Wire(Utf8Text(c))));
  ASSERT_FALSE(commandes.empty());
  ASSERT_LE(commandes.size(), serveur.size());
  EXPECT_EQ(commandes,
            std::vector<String>(serveur.end() - static_cast<std::ptrdiff_t>(commandes.size()), serveur.end()));
}

}  // namespace
