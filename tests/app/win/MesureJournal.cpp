// The log pane's cost in the real main window: prints, never asserts.
//
// Usage:
//   appwin_journal feed [scans [lines [max]]]   a scan's dialogue fed to the pane in
//       the batches the scan timer hands over (200 lines each), scans times
//       (5, of 40,000 lines each, as a 4,000-folder walk logs); the record
//       keeps max lines (the program's own limit when not given)
//   appwin_journal raw [undo0] [mono] [lines]   the same lines streamed
//       straight into the rich edit, to tell its memory apart: with undo0 the
//       rich edit keeps no undo, with mono the lines have one colour and no tab
//   appwin_journal scan [scans [max [nolog]]]   real scans of a 4,020-folder
//       tree on the loopback FTP server through the window (5 by default),
//       the record keeping max lines (0: the program's own limit); nolog
//       leaves the dialogue out of the log
//   appwin_journal rate [lines/s [seconds]]   a worker logs a scan's
//       dialogue at that rate (3,000 by default, for 10 s) while the window's
//       timer takes the queue four times a second, as during a scan; a
//       thread asks the window for an answer every 50 ms and keeps the
//       longest wait; then how many lines the record keeps and dropped
//   appwin_journal cycles [n [lines [flow]]]   n times: the lines logged
//       and laid out, then the log's Clear; with flow, as during a scan and
//       filled in at its end, the next flow making a new window
//   appwin_journal ops [height]   the rich edit's own costs, by the lines it
//       holds: one stream of them all, 30 appended, 30 taken from the top,
//       100 to 500 put in at the top, scrolling, a change of size, Maximize
//       and Restore, its text replaced, its window destroyed
// Each mode prints the time of the batches and the memory (working set and
// private bytes, MB) after each round, then the time Maximize, Restore and
// the log's Clear take with the pane as it stands.
#include "rtl/Win32.h"
// After windows.h, which it needs.
#include <psapi.h>
#include <richedit.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "app/APropos.h"
#include "app/fMain.h"
#include "MesureProcessus.h"
#include "app/fOptions.h"
#include "app/fSites.h"
#include "bench/common/BenchTree.h"
#include "rtl/SysUtils.h"
#include "rtl/Unicode.h"
#include "tests/fixture/FtpFixture.h"
#include "tests/support/MessagePump_win.h"
#include "vcl/Forms.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

std::string Utf8(const String& Texte) { return UTF16ToUTF8(Texte); }

double Ms(Clock::time_point Depuis) { return std::chrono::duration<double, std::milli>(Clock::now() - Depuis).count(); }

struct TMemoire {
  double Travail = 0, Prive = 0;
};

TMemoire Memoire() {
  PROCESS_MEMORY_COUNTERS_EX c{};
  c.cb = sizeof(c);
  ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&c), sizeof(c));
  return {c.WorkingSetSize / 1048576.0, c.PrivateUsage / 1048576.0};
}

void AfficheMemoire(const char* Quand) {
  const TMemoire m = Memoire();
  std::printf("  memory %s: working set %.0f MB, private %.0f MB\n", Quand, m.Travail, m.Prive);
  std::fflush(stdout);
}

// Whatever the window has to do, done: painted and the messages queued so
// far handled (a timer that keeps firing does not hold it).
void Termine(HWND Fenetre) {
  ::RedrawWindow(Fenetre, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  MSG m;
  for (int n = 0; n < 1000 && ::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
    ::TranslateMessage(&m);
    ::DispatchMessageW(&m);
  }
}

double Chrono(HWND Fenetre, const std::function<void()>& Action) {
  Termine(Fenetre);
  const auto t0 = Clock::now();
  Action();
  Termine(Fenetre);
  return Ms(t0);
}

// Maximize and Restore with the pane as it stands; with Efface, the log's
// Clear after them, and Maximize and Restore again with the pane empty
// (what the rest of the window costs).
void FenetreEtJournal(bool Efface = true) {
  const HWND h = Main->Handle();
  auto MaximiseRestaure = [h] {
    std::printf(" Maximize %.0f ms,", Chrono(h, [h] { ::ShowWindow(h, SW_MAXIMIZE); }));
    std::fflush(stdout);
    std::printf(" Restore %.0f ms", Chrono(h, [h] { ::ShowWindow(h, SW_RESTORE); }));
    std::fflush(stdout);
  };
  std::printf("  with %d lines in the pane:",
              static_cast<int>(::SendMessageW(Main->meLog->Handle(), EM_GETLINECOUNT, 0, 0)));
  MaximiseRestaure();
  if (Efface) {
    std::printf(", Clear %.0f ms; then with the pane empty:", Chrono(h, [] { Main->mClearLogClick(nullptr); }));
    MaximiseRestaure();
  }
  std::printf("\n");
  std::fflush(stdout);
}

void CreeFenetres() {
  Main = TCustomForm::Create<TMain>(Application);
  formSites = TCustomForm::Create<TformSites>(Application);
  BoiteAPropos = TCustomForm::Create<TBoiteAPropos>(Application);
  BoiteOptions = TCustomForm::Create<TBoiteOptions>(Application);
  Main->Parametres = {};
  Main->ParametresLus = true;
  Main->Show();
  testsupport::PumpMessagesFor(200);
}

// One folder's dialogue, as the server of the tests answers it: ten lines.
void DialogueDossier(std::vector<std::pair<bool, String>>& Lignes, int Dossier) {
  const String chemin = u"/top " + IntToStr(Dossier / 400) + u"/middle " + IntToStr(Dossier / 20 % 20) + u"/leaf " +
                        IntToStr(Dossier % 20);
  Lignes.push_back({false, u"CWD " + chemin});
  Lignes.push_back({true, u"250 \"" + chemin + u"\" is the current directory."});
  Lignes.push_back({false, u"TYPE A"});
  Lignes.push_back({true, u"200 Type set to: ASCII."});
  Lignes.push_back({false, u"PASV"});
  Lignes.push_back({true, u"227 Entering passive mode (127,0,0,1,156," + IntToStr(Dossier % 256) + u")."});
  Lignes.push_back({false, u"LIST"});
  Lignes.push_back({true, u"125 Data connection already open. Transfer starting."});
  Lignes.push_back({true, u"226 Transfer complete."});
  Lignes.push_back({false, u"NOOP"});
}

constexpr int kLot = 200;

// The pane's own pieces, until it holds everything it was given.
void Rattrape() {
  testsupport::PumpMessagesUntil([] { return Main->Journal().EnAttente() == 0; }, std::numeric_limits<int>::max());
}

// Feeds Nombre lines in batches of kLot, as the scan timer hands them
// over; prints the time of all batches and of the slowest.
void Alimente(int Nombre, int& Dossier, const std::function<void(const std::vector<std::pair<bool, String>>&)>& Lot) {
  std::vector<std::pair<bool, String>> lignes;
  double total = 0, pire = 0, fin = 0;
  int lots = 0;
  for (int n = 0; n < Nombre;) {
    lignes.clear();
    while (static_cast<int>(lignes.size()) < kLot && n + static_cast<int>(lignes.size()) < Nombre)
      DialogueDossier(lignes, Dossier++);
    if (n + static_cast<int>(lignes.size()) > Nombre) lignes.resize(Nombre - n);
    n += static_cast<int>(lignes.size());
    const double t = Chrono(Main->Handle(), [&] { Lot(lignes); });
    total += t;
    pire = std::max(pire, t);
    ++lots;
    if (n > Nombre * 9 / 10) fin += t;
  }
  std::printf("  %d batches: %.0f ms in all, slowest %.1f ms, the last tenth %.1f ms a batch on average\n", lots, total,
              pire, fin / std::max(1, lots / 10));
}

// The worst case for Maximize and Restore: the pane as full as it gets,
// just before its next trim.
void RemplitJusquALaLimite(int& Dossier) {
  const TLimiteJournal& limite = Main->Journal().Limite();
  if (limite.Lignes() >= limite.Maximum()) return;
  Alimente(static_cast<int>(limite.Maximum() - limite.Lignes()), Dossier, [](const auto& Lot) {
    for (const auto& [reponse, texte] : Lot) Main->Journal().Enfile(reponse, texte);
    Main->Journal().Vide();
    Rattrape();
  });
}

// The window's and the log's times and the memory after Clear, then the
// forms go.
int Ferme() {
  FenetreEtJournal();
  AfficheMemoire("after Clear");
  delete BoiteOptions;
  delete BoiteAPropos;
  delete formSites;
  delete Main;
  return 0;
}

// The same with the pane filled up to its limit once more.
int Termine(int& Dossier) {
  RemplitJusquALaLimite(Dossier);
  return Ferme();
}

int Alimentation(int Scans, int Lignes, int Maximum) {
  CreeFenetres();
  if (Maximum > 0) Main->Journal().SetLimite(Maximum);
  ::SetForegroundWindow(Main->Handle());
  AfficheMemoire("at start");
  int dossier = 0;
  for (int s = 1; s <= Scans; ++s) {
    std::printf("scan %d: %d lines\n", s, Lignes);
    Alimente(Lignes, dossier, [](const std::vector<std::pair<bool, String>>& Lot) {
      for (const auto& [reponse, texte] : Lot) Main->Journal().Enfile(reponse, texte);
      Main->Journal().Vide();
      Rattrape();
    });
    AfficheMemoire("after it");
    if (s == 1 || s == Scans) {
      // Clear is measured once, at the end.
      const HWND h = Main->Handle();
      std::printf("  Maximize %.0f ms,", Chrono(h, [h] { ::ShowWindow(h, SW_MAXIMIZE); }));
      std::fflush(stdout);
      std::printf(" Restore %.0f ms (%d lines in the pane)\n", Chrono(h, [h] { ::ShowWindow(h, SW_RESTORE); }),
                  static_cast<int>(::SendMessageW(Main->meLog->Handle(), EM_GETLINECOUNT, 0, 0)));
      std::fflush(stdout);
    }
  }
  return Termine(dossier);
}

// ---------------------------------------------------------------- raw

struct TLecture {
  const std::string* Texte;
  std::size_t Position;
};

DWORD CALLBACK LitRtf(DWORD_PTR Cookie, LPBYTE Buffer, LONG Taille, LONG* Lu) {
  auto* l = reinterpret_cast<TLecture*>(Cookie);
  const std::size_t n = std::min<std::size_t>(l->Texte->size() - l->Position, static_cast<std::size_t>(Taille));
  std::memcpy(Buffer, l->Texte->data() + l->Position, n);
  l->Position += n;
  *Lu = static_cast<LONG>(n);
  return 0;
}

int Brut(bool SansUndo, bool Mono, int Lignes, int Haut, int Morceau, bool ParLaFin, bool Detruit) {
  CreeFenetres();
  HWND pane = Main->meLog->Handle();
  if (Detruit) {
    RECT r{};
    ::GetWindowRect(pane, &r);
    pane = ::CreateWindowExW(0, L"RICHEDIT50W", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0,
                             0, r.right - r.left, r.bottom - r.top, Main->Handle(), nullptr, nullptr, nullptr);
    ::SendMessageW(pane, EM_EXLIMITTEXT, 0, 0x7FFFFFF0);
  }
  if (SansUndo) ::SendMessageW(pane, EM_SETUNDOLIMIT, 0, 0);
  AfficheMemoire("at start");
  std::size_t caracteres = 0;
  int dossier = 0;
  std::printf("%d lines streamed in, %s, %s\n", Lignes, SansUndo ? "undo limit 0" : "default undo",
              Mono ? "one colour, no tab" : "two colours, label and tab");
  Alimente(Lignes, dossier, [&](const std::vector<std::pair<bool, String>>& Lot) {
    std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Tahoma;}}{\\colortbl;\\red0\\green128\\blue0;"
        "\\red0\\green0\\blue128;}\\f0\\fs16 ";
    bool vide = ::GetWindowTextLengthW(pane) == 0;
    for (const auto& [reponse, texte] : Lot) {
      if (!vide) rtf += "\\par ";
      vide = false;
      if (!Mono) rtf += reponse ? "\\cf1 Answer:\\tab " : "\\cf2 Command:\\tab ";
      for (Char c : texte) rtf += static_cast<char>(c);
      caracteres += texte.size() + (Mono ? 1 : 10);
    }
    rtf += "}";
    CHARRANGE fin{-1, -1};
    ::SendMessageW(pane, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&fin));
    TLecture lecture{&rtf, 0};
    EDITSTREAM es{};
    es.dwCookie = reinterpret_cast<DWORD_PTR>(&lecture);
    es.pfnCallback = &LitRtf;
    ::SendMessageW(pane, EM_STREAMIN, SF_RTF | SFF_SELECTION, reinterpret_cast<LPARAM>(&es));
  });
  std::printf("  %.1f MB of text as UTF-16\n", caracteres * 2 / 1048576.0);
  AfficheMemoire("after it");
  if (Detruit) {
    std::printf("  a rich edit window of its own destroyed: %.0f ms\n",
                Chrono(Main->Handle(), [pane] { ::DestroyWindow(pane); }));
    AfficheMemoire("after it");
  }
  auto Supprime = [pane](LONG Debut, LONG Fin) {
    CHARRANGE r{Debut, Fin};
    ::SendMessageW(pane, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
    ::SendMessageW(pane, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
  };
  auto Debut = [pane](LRESULT Ligne) { return static_cast<LONG>(::SendMessageW(pane, EM_LINEINDEX, Ligne, 0)); };
  if (Haut > 0) {
    const int pas = Morceau > 0 ? Morceau : Haut;
    const double t = Chrono(Main->Handle(), [&] {
      for (int i = 0; i < Haut; i += pas) Supprime(0, Debut(std::min(pas, Haut - i)));
    });
    std::printf("  the first %d lines deleted %d at a time: %.0f ms\n", Haut, pas, t);
  }
  if (ParLaFin) {
    const int pas = Morceau > 0 ? Morceau : 100;
    const double t = Chrono(Main->Handle(), [&] {
      for (;;) {
        const LRESULT n = ::SendMessageW(pane, EM_GETLINECOUNT, 0, 0);
        if (n <= 1) break;
        const LONG d = n > pas ? Debut(n - pas) - 1 : 0;
        Supprime(d, -1);
      }
    });
    std::printf("  the rest deleted %d lines at a time from the end: %.0f ms\n", pas, t);
  }
  return Ferme();
}

// ---------------------------------------------------------------- ops

std::string RtfLignes(int Debut, int Nombre, bool Vide) {
  std::vector<std::pair<bool, String>> d;
  for (int f = Debut / 10; static_cast<int>(d.size()) < Nombre + 10; ++f) DialogueDossier(d, f);
  std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Tahoma;}}{\\colortbl;\\red0\\green128\\blue0;"
      "\\red0\\green0\\blue128;}\\f0\\fs16 ";
  for (int i = 0; i < Nombre; ++i) {
    if (!Vide) rtf += "\\par ";
    Vide = false;
    const auto& [reponse, texte] = d[static_cast<std::size_t>(i)];
    rtf += reponse ? "\\cf1 Answer:\\tab " : "\\cf2 Command:\\tab ";
    rtf += "#" + std::to_string(Debut + i) + " ";
    for (Char c : texte) rtf += static_cast<char>(c);
  }
  rtf += "}";
  return rtf;
}

void Flux(HWND pane, const std::string& rtf, LONG d, LONG f, bool Selection = true) {
  CHARRANGE r{d, f};
  ::SendMessageW(pane, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
  TLecture lecture{&rtf, 0};
  EDITSTREAM es{};
  es.dwCookie = reinterpret_cast<DWORD_PTR>(&lecture);
  es.pfnCallback = &LitRtf;
  ::SendMessageW(pane, EM_STREAMIN, SF_RTF | (Selection ? SFF_SELECTION : 0), reinterpret_cast<LPARAM>(&es));
}

// Cycles times: Lignes lines logged and laid out in the pane, then the
// log's Clear (a new window); the memory after each. With Flux, the lines
// come as during a scan (a tick every 200 lines) and the pane fills in
// its record at the end, without Clear: the next flow makes a new window.
int Cycles(int Nombre, int Lignes, bool Flux) {
  CreeFenetres();
  AfficheMemoire("at start");
  int dossier = 0;
  for (int c = 1; c <= Nombre; ++c) {
    std::vector<std::pair<bool, String>> d;
    while (static_cast<int>(d.size()) < Lignes) DialogueDossier(d, dossier++);
    Main->Journal().SetParLots(Flux);
    for (std::size_t i = 0; i < d.size(); ++i) {
      Main->Journal().Enfile(d[i].first, d[i].second);
      if (Flux && i % 200 == 199) {
        Main->Journal().Vide();
        Termine(Main->Handle());
      }
    }
    Main->Journal().SetParLots(false);
    Main->Journal().Vide();
    Rattrape();
    const TMemoire plein = Memoire();
    if (!Flux) Main->mClearLogClick(nullptr);
    Termine(Main->Handle());
    const TMemoire m = Memoire();
    std::printf("cycle %d: %.1f MB full, %.1f MB after (private %.1f)\n", c, plein.Travail, m.Travail, m.Prive);
    std::fflush(stdout);
  }
  return Ferme();
}

int Operations(int Haut) {
  CreeFenetres();
  const HWND h = Main->Handle();
  if (Haut > 0) Main->meLog->SetHeight(Haut);
  for (int L : {30, 500, 1000, 2000, 3000}) {
    Main->mClearLogClick(nullptr);
    HWND pane = Main->meLog->Handle();
    ::SendMessageW(pane, EM_SETUNDOLIMIT, 0, 0);
    auto Edit = [&](const std::function<void()>& f) {
      return Chrono(h, [&] {
        ::SendMessageW(pane, WM_SETREDRAW, FALSE, 0);
        f();
        ::SendMessageW(pane, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(pane, nullptr, TRUE);
      });
    };
    auto DebutL = [&](LRESULT l) { return static_cast<LONG>(::SendMessageW(pane, EM_LINEINDEX, l, 0)); };
    auto Bas = [&] { ::SendMessageW(pane, WM_VSCROLL, SB_BOTTOM, 0); };
    std::printf("L=%d:", L);
    const std::string tout = RtfLignes(0, L, true);
    std::printf(" stream all %.1f;", Edit([&] {
                  Flux(pane, tout, -1, -1);
                  Bas();
                }));
    const std::string trente = RtfLignes(L, 30, false);
    std::printf(" append30 %.1f;", Edit([&] {
                  Flux(pane, trente, -1, -1);
                  Bas();
                }));
    std::printf(" deltop30 %.1f;", Edit([&] {
                  Flux(pane, "{\\rtf1 }", 0, DebutL(30));
                  Bas();
                }));
    std::printf(" deltop30b %.1f;", Edit([&] {
                  CHARRANGE r{0, DebutL(30)};
                  ::SendMessageW(pane, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
                  ::SendMessageW(pane, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
                  Bas();
                }));
    for (int K : {100, 250, 500}) {
      const std::string haut = RtfLignes(0, K, true);
      std::printf(" instop%d %.1f;", K, Edit([&] {
                    // K lines and a break before the old first line.
                    std::string r = haut;
                    r.insert(r.size() - 1, "\\par ");
                    Flux(pane, r, 0, 0);
                    Bas();
                  }));
    }
    std::printf(" lines now %d;", static_cast<int>(::SendMessageW(pane, EM_GETLINECOUNT, 0, 0)));
    std::printf(" scrolltop %.1f;", Chrono(h, [&] { ::SendMessageW(pane, WM_VSCROLL, SB_TOP, 0); }));
    std::printf(" scrollbottom %.1f;", Chrono(h, [&] { Bas(); }));
    const Integer hh = Main->meLog->Height();
    std::printf(" enlarge %.1f;", Chrono(h, [&] { Main->meLog->SetHeight(hh * 5); }));
    std::printf(" shrink %.1f;", Chrono(h, [&] { Main->meLog->SetHeight(hh); }));
    std::printf(" max %.1f;", Chrono(h, [h] { ::ShowWindow(h, SW_MAXIMIZE); }));
    std::printf(" restore %.1f;", Chrono(h, [h] { ::ShowWindow(h, SW_RESTORE); }));
    const std::string peu = RtfLignes(0, 30, true);
    std::printf(" replaceall30 %.1f;", Edit([&] {
                  Flux(pane, peu, 0, -1);
                  Bas();
                }));
    std::printf(" restream all %.1f;", Edit([&] {
                  Flux(pane, tout, 0, -1, false);
                  Bas();
                }));
    std::printf(" destroy %.1f\n", Chrono(h, [&] {
                  ::DestroyWindow(pane);
                  Main->meLog->SetText(String());
                }));
    AfficheMemoire("after");
  }
  return Ferme();
}

// ---------------------------------------------------------------- rate

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) { Main->Journal().Vide(); }

int Cadence(int ParSeconde, int Secondes) {
  CreeFenetres();
  const HWND fenetre = Main->Handle();
  std::vector<std::pair<bool, String>> dialogue;
  for (int d = 0; static_cast<int>(dialogue.size()) < ParSeconde * Secondes; ++d) DialogueDossier(dialogue, d);
  dialogue.resize(static_cast<std::size_t>(ParSeconde) * Secondes);
  std::atomic<bool> fini{false};
  std::atomic<double> pire{0};
  std::atomic<int> lentes{0}, sondes{0};
  std::thread sonde([&] {
    while (!fini) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const auto t0 = Clock::now();
      DWORD_PTR r = 0;
      ::SendMessageTimeoutW(fenetre, WM_NULL, 0, 0, SMTO_NORMAL, 600000, &r);
      const double ms = Ms(t0);
      if (ms > pire) pire = ms;
      lentes += ms > 100 ? 1 : 0;
      ++sondes;
    }
  });
  // The scan timer's way: the worker only queues, the window takes the
  // queue at every tick.
  Main->Journal().SetParLots(true);
  constexpr UINT_PTR kTick = 0x4A31;
  ::SetTimer(fenetre, kTick, 250, &Tick);
  const double cpu = ProcesseurMs();
  const auto t0 = Clock::now();
  std::atomic<bool> envoye{false};
  std::thread travailleur([&] {
    const auto debut = Clock::now();
    for (std::size_t i = 0; i < dialogue.size(); ++i) {
      // A millisecond's worth at a time.
      if (i % std::max(1, ParSeconde / 1000) == 0)
        std::this_thread::sleep_until(debut + std::chrono::microseconds(static_cast<long long>(i * 1e6 / ParSeconde)));
      Main->Journal().Enfile(dialogue[i].first, dialogue[i].second);
    }
    envoye = true;
  });
  testsupport::PumpMessagesUntil([&] { return envoye.load(); }, std::numeric_limits<int>::max());
  const double envoi = Ms(t0);
  travailleur.join();
  ::KillTimer(fenetre, kTick);
  Main->Journal().SetParLots(false);
  Main->Journal().Vide();
  Rattrape();
  const double total = Ms(t0);
  const double processeur = ProcesseurMs() - cpu;
  // The probe may be waiting for an answer: the window answers it.
  fini = true;
  std::atomic<bool> arretee{false};
  std::thread attente([&] {
    sonde.join();
    arretee = true;
  });
  testsupport::PumpMessagesUntil([&] { return arretee.load(); }, std::numeric_limits<int>::max());
  attente.join();
  const TLimiteJournal& limite = Main->Journal().Limite();
  std::printf(
      "%d lines at %d a second: sent in %.0f ms, all in the pane after %.0f ms; processor %.0f ms (%.0f%% of the "
      "time)\n",
      static_cast<int>(dialogue.size()), ParSeconde, envoi, total, processeur, processeur * 100 / total);
  std::printf("  longest wait for the window %.0f ms, %d of %d waits over 100 ms\n", pire.load(), lentes.load(),
              sondes.load());
  std::printf("  the record holds the last %zu lines, %zu dropped before; the pane lays out %zu\n", limite.Lignes(),
              limite.Retirees(), Main->Journal().Vue().Fin - Main->Journal().Vue().Debut);
  FenetreEtJournal();
  delete BoiteOptions;
  delete BoiteAPropos;
  delete formSites;
  delete Main;
  return 0;
}

// ---------------------------------------------------------------- scan

// 20 top folders of 10 folders of 19 (4,020 folders), 10 files each.
fs::path Arbre4000() {
  const fs::path racine = fs::current_path() / "bench-tmp" / "journal4000";
  const fs::path fait = racine.parent_path() / "journal4000.done";
  if (fs::exists(fait)) return racine;
  fs::remove_all(racine);
  int graine = 0;
  for (int t = 0; t < 20; ++t) {
    const fs::path haut = racine / ("top " + std::to_string(t));
    bench_tree::FillFolder(haut, ++graine);
    for (int m = 0; m < 10; ++m) {
      const fs::path milieu = haut / ("middle " + std::to_string(m));
      bench_tree::FillFolder(milieu, ++graine);
      for (int l = 0; l < 19; ++l) bench_tree::FillFolder(milieu / ("leaf " + std::to_string(l)), ++graine);
    }
  }
  std::ofstream(fait) << "ok\n";
  return racine;
}

int Scans(int Nombre, int Maximum, bool SansJournal) {
  FtpServerOptions o;
  o.root = Arbre4000();
  FtpServer serveur(o);
  serveur.Start();
  CreeFenetres();
  if (Maximum > 0) Main->Journal().SetLimite(Maximum);
  if (SansJournal) Main->FTP()->OnStatus = nullptr;
  Main->edHost->SetText(serveur.Host());
  Main->SetPort(serveur.Port());
  Main->edUser->SetText(serveur.User());
  Main->edPass->SetText(serveur.Password());
  Main->cbPassif->SetChecked(true);
  AfficheMemoire("at start");
  for (int s = 1; s <= Nombre; ++s) {
    const int avant = Main->ScansTermines();
    const auto t0 = Clock::now();
    Main->aConnectExecute(nullptr);
    // Until the scan ends, or the log-in fails and none starts.
    testsupport::PumpMessagesUntil(
        [&] {
          return Main->ScansTermines() != avant ||
                 (!Main->Session()->ScanEnCours() && !Main->Session()->LoginEnCours());
        },
        std::numeric_limits<int>::max());
    if (Main->ScansTermines() == avant)
      std::printf("scan %d: none started (%s)\n", s, Utf8(Main->SBar->Panels()->Items(0)->Text()).c_str());
    // The pane fills in its record after the scan's end.
    Rattrape();
    std::printf("scan %d: %zu folders in %.0f ms (end %d %s), %d lines in the pane\n", s,
                Main->Session()->Modele().NombreDossiers(), Ms(t0), static_cast<int>(Main->DernierResultat().Fin),
                Utf8(Main->DernierResultat().Message).c_str(),
                static_cast<int>(::SendMessageW(Main->meLog->Handle(), EM_GETLINECOUNT, 0, 0)));
    const TJournalFTP::TTravail& t = Main->Journal().Travail();
    std::printf(
        "  the pane so far: %zu steps laid out new lines, %zu lines laid out in %.0f ms, %zu taken out in %.0f ms\n",
        t.Prises, t.Posees, t.MsPose, t.Coupees, t.MsCoupe);
    AfficheMemoire("after it");
  }
  FenetreEtJournal(false);
  int dossier = 0;
  return Termine(dossier);
}

}  // namespace

int main(int argc, char** argv) {
  Application->Initialize();
  // No update check from this program.
  if (FILE* f = std::fopen("Quorvel.xml", "wb")) {
    std::fputs("<Quorvel><Options><AutoCheck>0</AutoCheck></Options></Quorvel>", f);
    std::fclose(f);
  }
  const std::string mode = argc > 1 ? argv[1] : "feed";
  if (mode == "feed")
    return Alimentation(argc > 2 ? std::atoi(argv[2]) : 5, argc > 3 ? std::atoi(argv[3]) : 40000,
                        argc > 4 ? std::atoi(argv[4]) : 0);
  if (mode == "raw") {
    bool sansUndo = false, mono = false, parLaFin = false, detruit = false;
    int lignes = 40000, haut = 0, morceau = 0;
    for (int i = 2; i < argc; ++i) {
      if (std::strcmp(argv[i], "undo0") == 0)
        sansUndo = true;
      else if (std::strcmp(argv[i], "mono") == 0)
        mono = true;
      else if (std::strcmp(argv[i], "back") == 0)
        parLaFin = true;
      else if (std::strcmp(argv[i], "destroy") == 0)
        detruit = true;
      else if (std::strncmp(argv[i], "top=", 4) == 0)
        haut = std::atoi(argv[i] + 4);
      else if (std::strncmp(argv[i], "chunk=", 6) == 0)
        morceau = std::atoi(argv[i] + 6);
      else
        lignes = std::atoi(argv[i]);
    }
    return Brut(sansUndo, mono, lignes, haut, morceau, parLaFin, detruit);
  }
  if (mode == "cycles")
    return Cycles(argc > 2 ? std::atoi(argv[2]) : 20, argc > 3 ? std::atoi(argv[3]) : 2100,
                  argc > 4 && std::strcmp(argv[4], "flow") == 0);
  if (mode == "ops") return Operations(argc > 2 ? std::atoi(argv[2]) : 0);
  if (mode == "scan")
    return Scans(argc > 2 ? std::atoi(argv[2]) : 5, argc > 3 ? std::atoi(argv[3]) : 0,
                 argc > 4 && std::strcmp(argv[4], "nolog") == 0);
  if (mode == "rate") return Cadence(argc > 2 ? std::atoi(argv[2]) : 3000, argc > 3 ? std::atoi(argv[3]) : 10);
  std::fprintf(
      stderr,
      "usage: appwin_journal feed [scans [lines [max]]] | raw [undo0] [mono] [lines] | scan [scans [max [nolog]]] | "
      "rate [lines/s [seconds]] | cycles [n [lines [flow]]] | ops [height]\n");
  return 2;
}
