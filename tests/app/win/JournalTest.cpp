// The FTP log pane: labels, masking, colours, order of lines from another
// thread, scrolling stopped, clearing, a text well past the rich edit's
// default limit, and the oldest lines dropped past the pane's own limit.
#include <richedit.h>

#include <algorithm>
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
  // The colour of the character at Position.
  COLORREF Couleur(LONG Position) {
    CHARRANGE r{Position, Position + 1};
    ::SendMessageW(Pane(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_COLOR;
    ::SendMessageW(Pane(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    return cf.crTextColor;
  }
  LONG Debut(int Ligne) { return static_cast<LONG>(::SendMessageW(Pane(), EM_LINEINDEX, Ligne, 0)); }
  int PremiereVisible() { return static_cast<int>(::SendMessageW(Pane(), EM_GETFIRSTVISIBLELINE, 0, 0)); }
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
    EXPECT_EQ(Couleur(Debut(static_cast<int>(i))), cas[i].reponse ? 0x008000u : 0x800000u) << i;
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
  EXPECT_EQ(Couleur(Debut(1)), static_cast<COLORREF>(CouleurNoteLog));
  EXPECT_EQ(Couleur(Debut(2)), static_cast<COLORREF>(CouleurErreurLog));
  EXPECT_NE(CouleurNoteLog, CouleurErreurLog);
  for (const TColor dialogue : {CouleurLigneLog(true), CouleurLigneLog(false)}) {
    EXPECT_NE(CouleurNoteLog, dialogue);
    EXPECT_NE(CouleurErreurLog, dialogue);
  }
}

TEST_F(JournalTest, LinesFromAWorkerArriveInOrderInBatches) {
  constexpr int kLignes = 3000;
  std::thread worker([this] {
    for (int i = 0; i < kLignes; ++i) Main->OnStatus(nullptr, i % 2 == 0, u"line " + IntToStr(i));
  });
  worker.join();
  // The worker never waited for the screen: everything is still queued or
  // on its way in a few posted batches.
  ASSERT_TRUE(Pump([&] { return Main->Journal().NombreLignes() == kLignes; }, 20000));
  const std::vector<String> lignes = LignesTelles();
  ASSERT_EQ(lignes.size(), static_cast<std::size_t>(kLignes));
  for (int i = 0; i < kLignes; ++i)
    ASSERT_EQ(lignes[i], (i % 2 == 0 ? u"Answer:\tline " : u"Command:\tline ") + IntToStr(i)) << i;
  // A line of the user-interface thread comes after what was queued before it.
  std::thread encore([this] { Main->OnStatus(nullptr, true, u"queued"); });
  encore.join();
  Main->OnStatus(nullptr, false, u"NOOP");
  // Two more lines pass the pane's limit: the oldest go over a few messages.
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
  auto Calme = [this] {
    ASSERT_TRUE(Pump([this] {
      MSG m;
      return Main->Journal().EnAttente() == 0 && !::PeekMessageW(&m, Pane(), WM_VSCROLL, WM_VSCROLL, PM_NOREMOVE);
    }));
    PumpMessagesFor(100);
  };
  Calme();
  const Integer hauteur = Main->meLog->Height();
  Main->meLog->SetHeight(hauteur * 5);
  Calme();
  RECT client{};
  ::GetClientRect(Pane(), &client);
  ASSERT_GT(client.bottom, hauteur * 4);
  POINTL avant{}, derniere{};
  ::SendMessageW(Pane(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&avant), Debut(98));
  ::SendMessageW(Pane(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&derniere), Debut(99));
  const LONG ligne = derniere.y - avant.y;
  ASSERT_GT(ligne, 0);
  EXPECT_LT(derniere.y, client.bottom) << "the last line is not in view";
  EXPECT_GE(derniere.y + 2 * ligne, client.bottom) << "blank space under the last line";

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

// Past its limit the pane drops its oldest lines in a block: what stays is
// the end of the dialogue, in order, masked and coloured, under a notice in
// the notes' colour that counts what went; lines from a worker's queue and
// from the window's own thread alike, and a batch longer than the pane keeps.
TEST_F(JournalTest, OrderMaskingAndColoursHoldAcrossTrims) {
  Main->Journal().SetLimite(10, 4);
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
  auto Verifie = [&](std::size_t Retirees) {
    ASSERT_TRUE(
        Pump([&] { return Main->Journal().EnAttente() == 0 && Main->Journal().NombreLignes() == envois.size(); }));
    const TLimiteJournal& limite = Main->Journal().Limite();
    EXPECT_EQ(limite.Retirees(), Retirees);
    ASSERT_EQ(limite.Retirees() + limite.Lignes(), envois.size());
    const std::vector<String> lignes = LignesTelles();
    ASSERT_EQ(lignes.size(), limite.Lignes() + 1);
    EXPECT_EQ(lignes[0], Avis(Retirees));
    EXPECT_EQ(Couleur(Debut(0)), static_cast<COLORREF>(CouleurNoteLog));
    for (std::size_t i = 0; i < limite.Lignes(); ++i) {
      const TEnvoi& e = envois[limite.Retirees() + i];
      EXPECT_EQ(lignes[i + 1], e.Affichee()) << i;
      EXPECT_EQ(Couleur(Debut(static_cast<int>(i + 1))), e.Couleur()) << i;
    }
  };
  for (int i = 0; i < 8; ++i) Envoie({i % 2 ? TEnvoi::Commande : TEnvoi::Reponse, u"ui " + IntToStr(i)});
  Envoie({TEnvoi::Commande, u"PASS secret"});
  Envoie({TEnvoi::Note, u"/a: 1 listing line(s) not understood"});
  EXPECT_EQ(Main->Journal().Limite().Retirees(), 0u) << "ten lines: nothing dropped yet";
  EXPECT_EQ(LignesTelles().front(), u"Answer:\tui 0");
  Envoie({TEnvoi::Reponse, u"230 eleventh"});
  Verifie(5);
  DuTravailleur(7, u"w");
  Verifie(12);
  Envoie({TEnvoi::Commande, u"PASS x"});
  Verifie(12);
  // Longer than the pane keeps: the batch's own first lines go too.
  DuTravailleur(25, u"long ");
  Verifie(38);
  ::SendMessageW(Pane(), WM_VSCROLL, SB_TOP, 0);
  Capture(Main, DossierCaptures(), "log_trimmed_top");
}

TEST_F(JournalTest, TheNoticeCountsDroppedLinesAndClearStartsTheCountAgain) {
  Main->Journal().SetLimite(10, 4);
  auto Lignes = [this](int Nombre, const String& Nom) {
    for (int i = 0; i < Nombre; ++i) Main->OnStatus(nullptr, true, Nom + IntToStr(i));
    // A trim's pieces may come in later messages.
    ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
  };
  Lignes(11, u"a");
  EXPECT_EQ(LignesTelles().front(), Avis(5));
  EXPECT_EQ(LignesTelles().size(), 7u);
  Lignes(4, u"b");  // ten lines again: the notice stays as it was
  EXPECT_EQ(LignesTelles().front(), Avis(5));
  EXPECT_EQ(LignesTelles().size(), 11u);
  Lignes(1, u"c");
  EXPECT_EQ(LignesTelles().front(), Avis(10));
  EXPECT_EQ(LignesTelles().back(), u"Answer:\tc0");

  // Clear empties the pane, notice and all, with the lines still queued
  // (logged before the click), and the next lines count from nothing.
  std::thread worker([this] { Main->OnStatus(nullptr, true, u"queued before Clear"); });
  worker.join();
  Main->mClearLogClick(nullptr);
  EXPECT_EQ(Main->meLog->Text(), u"");
  EXPECT_EQ(Main->Journal().Limite().Retirees(), 0u);
  PumpMessagesFor(100);
  EXPECT_EQ(Main->meLog->Text(), u"");
  Main->OnStatus(nullptr, false, u"NOOP");
  EXPECT_EQ(Main->meLog->Text(), u"Command:\tNOOP");
  Lignes(10, u"d");
  EXPECT_EQ(LignesTelles().front(), Avis(5));
  EXPECT_EQ(LignesTelles()[1], u"Answer:\td4");

  ChargeLangue(u"FR");
  Lignes(5, u"e");
  EXPECT_EQ(LignesTelles().front(), u"10 ligne(s) plus ancienne(s) retir\u00e9e(s) du journal");
}

// With scrolling stopped, a trim keeps the text the user was looking at in
// view and the caret on the same character; what went is replaced by the
// notice, at the top. The same when the old lines go in one message or
// over several.
TEST_F(JournalTest, StoppedScrollingKeepsTheSameTextInViewAcrossATrim) {
  Main->Journal().SetLimite(80, 40);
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
  auto Termine = [this] { ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; })); };
  // The same during a scan, when the timer's ticks take the lines, and the
  // pane lays out the last of them only while it follows the dialogue.
  Main->Journal().SetRattrapage(10);
  for (const auto& [morceau, parLots] : {std::pair{100u, false}, std::pair{7u, false}, std::pair{7u, true}}) {
    SCOPED_TRACE(::testing::Message() << morceau << " lines a message" << (parLots ? ", during a scan" : ""));
    Main->Journal().SetParLots(parLots);
    Main->mClearLogClick(nullptr);
    Main->Journal().SetMorceaux(morceau, 0);
    for (int i = 0; i < 80; ++i) Main->OnStatus(nullptr, true, u"line " + IntToStr(i));
    ASSERT_TRUE(Pump([this] {
      MSG m;
      return !::PeekMessageW(&m, Pane(), WM_VSCROLL, WM_VSCROLL, PM_NOREMOVE);
    }));
    Main->mStopScrollClick(nullptr);
    Regarde(50, 51, 5);
    const std::vector<String> avant = LignesTelles();
    Main->OnStatus(nullptr, false, u"NOOP");  // 81 lines: the first 41 go
    Termine();
    const std::vector<String> apres = LignesTelles();
    ASSERT_EQ(apres.front(), Avis(41));
    EXPECT_EQ(PremiereVisible(), 10);
    EXPECT_EQ(apres[PremiereVisible()], avant[50]);
    EXPECT_EQ(apres[Caret().first], avant[51]);
    EXPECT_EQ(Caret().second, 5);
    EXPECT_EQ(apres.back(), u"Command:\tNOOP");

    // Looking at lines that go: the view goes to the notice.
    Regarde(3, 4, 2);
    for (int i = 0; i < 41; ++i) Main->OnStatus(nullptr, true, u"more " + IntToStr(i));
    Termine();
    EXPECT_EQ(LignesTelles().front(), Avis(82));
    EXPECT_EQ(PremiereVisible(), 0);
    EXPECT_EQ(Caret(), (std::pair<int, LONG>{0, 0}));
    Main->mStopScrollClick(nullptr);
  }
}

// The queue of lines not shown yet holds no more than the pane keeps: older
// ones could never be seen. They go at once, and the notice counts them
// with the pane's lines, which go too (a gap would lie under them).
TEST_F(JournalTest, TheQueueKeepsNoMoreLinesThanThePaneAndTheNoticeCountsTheRest) {
  Main->Journal().SetLimite(10, 4);
  for (int i = 0; i < 3; ++i) Main->OnStatus(nullptr, true, u"ui " + IntToStr(i));
  // As during a scan: the worker's lines wait for the window's timer.
  Main->Journal().SetParLots(true);
  std::thread worker([this] {
    for (int i = 0; i < 1000; ++i) Main->OnStatus(nullptr, i % 2 == 0, (i % 2 ? u"PASS w" : u"w") + IntToStr(i));
  });
  worker.join();
  EXPECT_EQ(Main->Journal().EnAttente(), 10u);
  EXPECT_EQ(LignesTelles().size(), 3u) << "the pane as it was until the timer comes";
  Main->Journal().Vide();  // the timer's tick
  ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
  Main->Journal().SetParLots(false);
  // 3 + 990 dropped unseen + the 4 that a trim to 10 - 4 takes.
  EXPECT_EQ(Main->Journal().Limite().Retirees(), 997u);
  EXPECT_EQ(Main->Journal().NombreLignes(), 1003u);
  const std::vector<String> lignes = LignesTelles();
  const std::vector<String> attendues = {
      Avis(997),        u"Answer:\tw994",       u"Command:\tPASS ****", u"Answer:\tw996", u"Command:\tPASS ****",
      u"Answer:\tw998", u"Command:\tPASS ****",
  };
  EXPECT_EQ(lignes, attendues);
  EXPECT_EQ(Couleur(Debut(0)), static_cast<COLORREF>(CouleurNoteLog));
  EXPECT_EQ(Couleur(Debut(1)), static_cast<COLORREF>(CouleurLigneLog(true)));
  EXPECT_EQ(Couleur(Debut(2)), static_cast<COLORREF>(CouleurLigneLog(false)));
  // Clear forgets what was dropped, from the queue too.
  std::thread encore([this] {
    for (int i = 0; i < 30; ++i) Main->OnStatus(nullptr, true, u"x");
  });
  encore.join();
  Main->mClearLogClick(nullptr);
  Main->OnStatus(nullptr, false, u"NOOP");
  EXPECT_EQ(LignesTelles(), std::vector<String>{u"Command:\tNOOP"});
  EXPECT_EQ(Main->Journal().Limite().Retirees(), 0u);
}

// Lines logged before the log has a pane wait in its queue and are counted
// once, when a pane takes them: each is then shown or counted by the notice.
TEST_F(JournalTest, LinesBeforeAPaneAreCountedOnceAPaneTakesThem) {
  Main->mClearLogClick(nullptr);
  TJournalFTP journal;  // no pane and no window yet
  journal.SetLimite(10, 4);
  for (int i = 0; i < 15; ++i) journal.Ajoute(true, u"l" + IntToStr(i));
  EXPECT_EQ(journal.EnAttente(), 10u);
  EXPECT_EQ(journal.Limite().Lignes(), 0u);
  EXPECT_EQ(journal.Limite().Retirees(), 0u);
  journal.SetPane(Main->meLog);
  journal.Ajoute(true, u"l15");
  EXPECT_EQ(journal.EnAttente(), 0u);
  EXPECT_EQ(journal.NombreLignes(), 16u);
  const std::vector<String> lignes = LignesTelles();
  ASSERT_GE(lignes.size(), 2u);
  EXPECT_EQ(lignes.front(), Avis(journal.Limite().Retirees()));
  EXPECT_EQ(lignes.back(), u"Answer:\tl15");
  EXPECT_EQ(journal.Limite().Retirees() + lignes.size() - 1, 16u);
  EXPECT_EQ(journal.Limite().Lignes(), lignes.size() - 1);
}

// Lines logged steadily for longer than a trim takes: after every tick of
// the window's timer the pane ends with the last line logged, trims or not,
// and keeps no more than its limit and a piece; the lines in it are in
// order. Lines that a trim would take before they could be read (a burst
// longer than the pane keeps) are counted, never laid out.
TEST_F(JournalTest, ThePaneFollowsTheDialogueThroughItsTrims) {
  constexpr std::size_t kMaximum = 60, kBloc = 30, kMorceau = 5;
  Main->Journal().SetLimite(kMaximum, kBloc);
  Main->Journal().SetMorceaux(kMorceau, 0);  // a piece of each kind a message
  Main->Journal().SetParLots(true);          // as during a scan
  const String prefixe = u"Answer:\tline ";
  int envoyees = 0;
  auto Envoie = [&](int Nombre) { EnvoieDuFil(envoyees, Nombre); };
  // The numbers of the pane's lines, the notice left out.
  auto Numeros = [&] {
    std::vector<int> n;
    for (const String& l : LignesTelles())
      if (l.rfind(prefixe, 0) == 0) n.push_back(StrToInt(l.substr(prefixe.size())));
    return n;
  };
  auto Suit = [&](int Tick) {
    const std::vector<int> n = Numeros();
    ASSERT_FALSE(n.empty()) << "tick " << Tick;
    EXPECT_EQ(n.back(), envoyees - 1) << "tick " << Tick << ": the pane is behind";
    EXPECT_LE(n.size(), kMaximum + kMorceau) << "tick " << Tick;
    EXPECT_TRUE(std::is_sorted(n.begin(), n.end())) << "tick " << Tick;
  };
  // 300 lines, a piece a tick: five trims of 31 lines, each over several
  // ticks.
  for (int tick = 0; tick < 60; ++tick) {
    Envoie(static_cast<int>(kMorceau));
    Main->Journal().Vide();  // the timer's tick; no other message comes
    Suit(tick);
  }
  ASSERT_GT(Main->Journal().Limite().Retirees(), 4 * kBloc) << "too few trims to test";

  // A burst longer than the pane keeps: only what stays after a trim is
  // laid out.
  const std::size_t posees = Main->Journal().Travail().Posees;
  Envoie(200);
  Main->Journal().Vide();
  ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
  EXPECT_EQ(Main->Journal().Travail().Posees - posees, kMaximum - kBloc);
  // A tick lays out the last of the lines it finds, as many as it may; the
  // older ones are counted.
  Main->Journal().SetRattrapage(20);
  const std::size_t avant = Main->Journal().Travail().Posees;
  Envoie(45);
  Main->Journal().Vide();
  ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
  EXPECT_EQ(Main->Journal().Travail().Posees - avant, 20u);
  Main->Journal().SetParLots(false);
  const std::vector<String> lignes = LignesTelles();
  const TLimiteJournal& limite = Main->Journal().Limite();
  ASSERT_EQ(lignes.size(), limite.Lignes() + 1);
  EXPECT_EQ(lignes.front(), Avis(limite.Retirees()));
  EXPECT_EQ(limite.Retirees() + limite.Lignes(), static_cast<std::size_t>(envoyees));
  const std::vector<int> n = Numeros();
  for (std::size_t i = 0; i < n.size(); ++i) EXPECT_EQ(n[i], envoyees - static_cast<int>(n.size() - i)) << i;
}

// During a scan a take lays out a screen of the newest lines and a little
// more, whatever the pane's height; the older ones are counted in the
// notice, none lost, and the pane's window stays the same (the few lines it
// held go in the same edit as the new ones).
TEST_F(JournalTest, DuringAScanATakeLaysOutAboutAScreenOfTheNewestLines) {
  Main->Journal().SetRattrapage(TJournalFTP::RattrapageSelonVue);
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
      const std::size_t posees = Main->Journal().Travail().Posees;
      EnvoieDuFil(envoyees, 300);
      Main->Journal().Vide();  // the timer's tick
      ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
      const std::vector<String> lignes = LignesTelles();
      ASSERT_GE(lignes.size(), 3u);
      EXPECT_EQ(lignes.back(), prefixe + IntToStr(envoyees - 1));
      // How many of the pane's lines its window shows, measured on them.
      POINTL a{}, b{};
      const auto n = static_cast<int>(lignes.size());
      ::SendMessageW(Pane(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&a), Debut(n - 2));
      ::SendMessageW(Pane(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&b), Debut(n - 1));
      ASSERT_GT(b.y, a.y);
      RECT r{};
      ::SendMessageW(Pane(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
      const auto vues = static_cast<std::size_t>((r.bottom - r.top) / (b.y - a.y));
      const std::size_t nouvelles = Main->Journal().Travail().Posees - posees;
      EXPECT_GE(nouvelles, vues) << "the pane shows blank space";
      EXPECT_LE(nouvelles, vues + TJournalFTP::MargeVue + 1);
      // The notice, then the lines laid out, the newest.
      EXPECT_EQ(lignes.size(), nouvelles + 1);
      EXPECT_EQ(lignes.front(), Avis(static_cast<std::size_t>(envoyees) - nouvelles));
      EXPECT_EQ(Couleur(Debut(0)), static_cast<COLORREF>(CouleurNoteLog));
      EXPECT_EQ(Couleur(Debut(1)), static_cast<COLORREF>(CouleurLigneLog(true)));
      const TLimiteJournal& limite = Main->Journal().Limite();
      EXPECT_EQ(limite.Retirees() + limite.Lignes(), static_cast<std::size_t>(envoyees));
      EXPECT_EQ(Main->Journal().NombreLignes(), static_cast<std::size_t>(envoyees));
      EXPECT_EQ(Pane(), fenetre) << "the pane's window was made anew";
    }
  }
  Main->meLog->SetHeight(hauteur);
  Main->Journal().SetParLots(false);
}

// The take that ends a scan or a deletion is still one of its ticks: of a
// backlog it lays out the newest screen only, and counts the rest; and when
// the pane's whole window must go, it goes at once with the window, even
// when the window holds more lines than are emptied in place, rather than a
// piece at a time behind the new lines.
TEST_F(JournalTest, AScansLastTakeAndAWholeWindowGoLikeATicks) {
  Main->Journal().SetMorceaux(50, 0);  // one piece a message
  Main->Journal().SetRattrapage(TJournalFTP::RattrapageSelonVue);
  const std::size_t vues = Main->Journal().LignesVues();
  int envoyees = 0;
  auto Envoie = [&](int Nombre) { EnvoieDuFil(envoyees, Nombre); };
  // Outside a scan every line goes in: a window of 500 lines.
  Envoie(500);
  ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
  ASSERT_EQ(LignesTelles().size(), 500u);
  const HWND fenetre = Pane();

  Main->Journal().SetParLots(true);
  Envoie(300);
  Main->Journal().Vide();  // the tick
  EXPECT_EQ(Main->Journal().ACouper(), 0u) << "the old lines are going a piece at a time";
  EXPECT_NE(Pane(), fenetre) << "500 lines deleted in place";
  ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));

  Envoie(300);
  const std::size_t posees = Main->Journal().Travail().Posees;
  Main->Journal().SetParLots(false);  // the scan's end
  Main->Journal().VideEnSuite();
  ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
  EXPECT_LE(Main->Journal().Travail().Posees - posees, vues + TJournalFTP::MargeVue);
  const std::vector<String> lignes = LignesTelles();
  ASSERT_GE(lignes.size(), 2u);
  EXPECT_EQ(lignes.front(), Avis(static_cast<std::size_t>(envoyees) - (lignes.size() - 1)));
  EXPECT_EQ(lignes.back(), u"Answer:\tline " + IntToStr(envoyees - 1));
  EXPECT_EQ(Main->Journal().NombreLignes(), static_cast<std::size_t>(envoyees));

  // After it, lines go in one by one again.
  Envoie(40);
  ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
  EXPECT_EQ(LignesTelles().size(), lignes.size() + 40);
}

// A backlog goes into the pane a piece per message, in order; a line of the
// window's own thread waits behind it.
TEST_F(JournalTest, ACatchUpInPiecesKeepsTheOrder) {
  Main->Journal().SetMorceaux(7, 0);
  Main->Journal().SetParLots(true);
  std::thread worker([this] {
    for (int i = 0; i < 100; ++i) Main->OnStatus(nullptr, i % 2 == 0, u"w" + IntToStr(i));
  });
  worker.join();
  Main->Journal().Vide();
  EXPECT_EQ(LignesTelles().size(), 7u);
  EXPECT_EQ(Main->Journal().EnAttente(), 93u);
  Main->OnStatus(nullptr, false, u"NOOP");
  EXPECT_EQ(LignesTelles().size(), 14u) << "one more piece, and the line behind the queue";
  // The rest follows by itself, with no timer's tick.
  ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
  Main->Journal().SetParLots(false);
  const std::vector<String> lignes = LignesTelles();
  ASSERT_EQ(lignes.size(), 101u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(lignes[i], (i % 2 == 0 ? u"Answer:\tw" : u"Command:\tw") + IntToStr(i)) << i;
  EXPECT_EQ(lignes.back(), u"Command:\tNOOP");
  // Painted only a few times a second on the way: the screen ends up
  // showing what the pane holds, down to its last line.
  EXPECT_EQ(PixelsPerimes(), 0);
  RECT client{};
  ::GetClientRect(Pane(), &client);
  POINTL derniere{};
  ::SendMessageW(Pane(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&derniere), Debut(100));
  EXPECT_GE(derniere.y, 0);
  EXPECT_LT(derniere.y, client.bottom) << "the last line is not in view";
}

// A trim in pieces, one per message: the oldest lines go from the top, the
// notice counting those gone so far, while the lines that come meanwhile
// go in after the others; at the end the pane holds exactly the notice and
// the kept lines, and the screen shows them. Clear stops a trim under way.
TEST_F(JournalTest, ATrimInSeveralMessagesEndsWithExactlyTheKeptLines) {
  Main->Journal().SetLimite(40, 20);
  Main->Journal().SetMorceaux(5, 0);
  for (int i = 0; i < 40; ++i) Main->OnStatus(nullptr, i % 2 == 0, u"line " + IntToStr(i));
  ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
  auto Ligne = [](int i) { return (i % 2 == 0 ? u"Answer:\tline " : u"Command:\tline ") + IntToStr(i); };

  Main->OnStatus(nullptr, false, u"NOOP");  // 41 lines: 21 go, 5 a message
  EXPECT_EQ(Main->Journal().ACouper(), 21u);
  EXPECT_EQ(LignesTelles().size(), 41u);
  Main->Journal().Vide();
  EXPECT_EQ(Main->Journal().ACouper(), 16u);
  std::vector<String> attendues{Avis(5)};
  for (int i = 5; i < 40; ++i) attendues.push_back(Ligne(i));
  attendues.push_back(u"Command:\tNOOP");
  EXPECT_EQ(LignesTelles(), attendues) << "the first piece gone, under the notice";
  EXPECT_EQ(Couleur(Debut(0)), static_cast<COLORREF>(CouleurNoteLog));
  EXPECT_EQ(Couleur(Debut(1)), static_cast<COLORREF>(CouleurLigneLog(false))) << "line 5 keeps its colour";
  Main->Journal().Vide();
  EXPECT_EQ(Main->Journal().ACouper(), 11u);
  EXPECT_EQ(LignesTelles().front(), Avis(10));
  EXPECT_EQ(LignesTelles()[1], Ligne(10));

  std::thread worker([this] {
    for (int i = 0; i < 3; ++i) Main->OnStatus(nullptr, true, u"during " + IntToStr(i));
  });
  worker.join();
  Main->OnStatus(nullptr, true, u"ui during");
  ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
  attendues = {Avis(21)};
  for (int i = 21; i < 40; ++i) attendues.push_back(Ligne(i));
  attendues.push_back(u"Command:\tNOOP");
  for (int i = 0; i < 3; ++i) attendues.push_back(u"Answer:\tduring " + IntToStr(i));
  attendues.push_back(u"Answer:\tui during");
  EXPECT_EQ(LignesTelles(), attendues);
  for (std::size_t i = 1; i < attendues.size(); ++i)
    EXPECT_EQ(Couleur(Debut(static_cast<int>(i))),
              static_cast<COLORREF>(CouleurLigneLog(attendues[i].rfind(u"Answer:", 0) == 0)))
        << i;
  EXPECT_EQ(PixelsPerimes(), 0);
  Capture(Main, DossierCaptures(), "log_trim_done");

  // Clear during a trim.
  for (int i = 0; i < 17; ++i) Main->OnStatus(nullptr, true, u"again " + IntToStr(i));
  ASSERT_GT(Main->Journal().ACouper(), 0u);
  Main->mClearLogClick(nullptr);
  EXPECT_EQ(Main->Journal().ACouper(), 0u);
  EXPECT_EQ(Main->Journal().EnAttente(), 0u);
  Main->OnStatus(nullptr, false, u"NOOP");
  PumpMessagesFor(100);
  EXPECT_EQ(LignesTelles(), std::vector<String>{u"Command:\tNOOP"});
}

// A real scan through the window whose log passes the pane's limit: the
// pane keeps the last of the dialogue, the commands exactly the last the
// server received, in order, under the notice that counts the rest.
TEST_F(JournalTest, AScanLongerThanThePaneKeepsItsLastLinesInOrder) {
  FtpServer server({.generate = 2});
  server.Start();
  Ferme();
  Cree(Params(server, {u"-passive", u"-US"}));
  Main->Journal().SetLimite(30, 10);
  Main->Show();
  ASSERT_TRUE(AttendScan());
  // The pane may still be catching up, a piece per message.
  ASSERT_TRUE(Pump([this] { return Main->Journal().EnAttente() == 0; }));
  const TLimiteJournal& limite = Main->Journal().Limite();
  ASSERT_GT(limite.Retirees(), 30u) << "the scan logs too few lines to test the limit";
  EXPECT_EQ(limite.Retirees() + limite.Lignes(), Main->Journal().NombreLignes());
  const std::vector<String> lignes = LignesTelles();
  ASSERT_EQ(lignes.size(), limite.Lignes() + 1);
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
