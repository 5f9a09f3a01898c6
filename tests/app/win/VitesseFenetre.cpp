// What the window costs a scan and a deletion, under Wine, beside our own
// FTP client doing the same commands with no window, on a server that
// bench/window_compare.py starts (it also times a plain ftplib script on
// the same server, and prints the ratios). Run by hand, never by the tests.
// Each scan and the deletion through the window follow our client's own
// walk or deletion, run on a thread while the window is idle, so that each
// ratio compares two runs at the same pace of the machine.
//
//   appwin_vitesse HOST PORT USER PASSWORD ROOT [SCANS] [no-log] [limit=SECONDS] [tree=MS,MS...]
//
// ROOT is the served folder as this process sees it (Z:\...): its folder
// "suppr" holds the files the deletions remove, made again before each.
// Prints one "key=value" line per figure (times in milliseconds, memory in
// MB), for the driver to read. With no-log the FTP dialogue does not
// reach the log pane, to tell its share from the rest of the window's. A
// scan that takes longer than the limit (600 s by default) is cancelled,
// as the busy bar's click would, and reported with the folders it reached.
// With tree=, the scans take the tree's painting periods given in turn (one
// run compares them on the same machine load).
#include "rtl/Win32.h"
// psapi.h needs windows.h first.
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/APropos.h"
#include "app/Interactions.h"
#include "app/core/ScanSession.h"
#include "app/fMain.h"
#include "MesureProcessus.h"
#include "app/fOptions.h"
#include "app/fSites.h"
#include "net/ftpsend.h"
#include "net/sockapi.h"
#include "rtl/SysUtils.h"
#include "rtl/Unicode.h"
#include "vcl/Forms.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct TServeur {
  String Host;
  Integer Port = 21;
  String User, Pass;
  fs::path Racine;
};

constexpr int FichiersSuppr = 2000;

double DepuisMs(Clock::time_point T0) { return std::chrono::duration<double, std::milli>(Clock::now() - T0).count(); }

void Sortie(const char* Cle, double Valeur) {
  std::printf("%s=%.1f\n", Cle, Valeur);
  std::fflush(stdout);
}

// The system's clock in milliseconds since 1970, which the driver's own
// clock reads too: it takes the FTP server's and the Wine server's
// processor time over the same span.
void Heure(const std::string& Cle) {
  FILETIME ft{};
  ::GetSystemTimePreciseAsFileTime(&ft);
  const auto t = (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  std::printf("%s=%.1f\n", Cle.c_str(), static_cast<double>(t - 116444736000000000ULL) / 10000.0);
  std::fflush(stdout);
}

double MemoireMo() {
  PROCESS_MEMORY_COUNTERS_EX c{};
  c.cb = sizeof(c);
  if (!::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&c), sizeof(c)))
    return -1;
  return static_cast<double>(c.WorkingSetSize) / (1024.0 * 1024.0);
}

// The calls through the socket table since Avant, each kind and in all,
// per Unites (folders listed or files deleted).
void Appels(const char* Cle, const TSocketCallCounts& Avant, double Unites) {
  const TSocketCallCounts n = SocketCallCounts() - Avant;
  std::printf("appels_%s=%.1f\n", Cle, static_cast<double>(n.Total()) / Unites);
  for (Integer i = 0; i < SocketCallKinds; ++i)
    if (const UInt64 k = n.Calls[i]; k > 0)
      std::printf("appels_%s_%s=%.2f\n", Cle, SocketCallName(static_cast<TSocketCall>(i)),
                  static_cast<double>(k) / Unites);
  std::fflush(stdout);
}

// The folder the deletions remove, written again and flushed to the disk
// just before each of them, so that both remove files in the same state:
// the server unlinks a file the system has not written out yet (delayed
// allocation) many times faster. The client once removed the driver's
// fresh files and the window files written here, whose blocks Wine places
// at once, which made the client's deletion look twice as fast.
void RefaitSuppr(const TServeur& S) {
  const fs::path d = S.Racine / "suppr";
  fs::create_directories(d);
  for (int i = 0; i < FichiersSuppr; ++i) {
    char nom[32];
    std::snprintf(nom, sizeof nom, "f%04d.bin", i);
    const HANDLE f = ::CreateFileW((d / nom).wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) continue;
    DWORD ecrits = 0;
    ::WriteFile(f, "x", 1, &ecrits, nullptr);
    ::FlushFileBuffers(f);
    ::CloseHandle(f);
  }
}

bool Connecte(TFTPSend& C, const TServeur& S) {
  C.TargetHost = S.Host;
  C.TargetPort = IntToStr(S.Port);
  C.UserName = S.User;
  C.Password = S.Pass;
  C.PassiveMode = true;
  C.Timeout = 15000;
  return C.Login();
}

// Depth first, as the scan walks: CWD to the folder, LIST -a, then the
// sub-folders in listing order.
long Parcourt(TFTPSend& C, const AnsiString& Dossier) {
  if (!C.ChangeWorkingDirRaw(Dossier) || !C.List(String(), false)) return 0;
  std::vector<AnsiString> enfants;
  const TFTPList* l = C.FtpList();
  for (Integer i = 0; i < l->Count(); ++i)
    if (const TFTPListRec* e = l->Items(i); e->Directory)
      enfants.push_back((Dossier == "/" ? AnsiString() : Dossier) + "/" + e->RawFileName);
  long n = 1;
  for (const AnsiString& e : enfants) n += Parcourt(C, e);
  return n;
}

// Cle names the figures: "client_scan" for the walk before any window,
// "client_scan_N" for the one just before the window's scan N. The calls
// per folder are counted on the first only.
double ClientParcours(const TServeur& S, long& Dossiers, const std::string& Cle = "client_scan") {
  TFTPSend c;
  c.ListHidden = true;
  const auto t0 = Clock::now();
  const double cpu = ProcesseurMs();
  if (!Connecte(c, S)) return -1;
  const TSocketCallCounts avant = SocketCallCounts();
  Dossiers = Parcourt(c, "/");
  const double ms = DepuisMs(t0);
  if (Cle == "client_scan") Appels("client_dossier", avant, static_cast<double>(Dossiers));
  Sortie((Cle + "_processeur").c_str(), ProcesseurMs() - cpu);
  c.Logout();
  return ms;
}

double ClientSuppression(const TServeur& S, int& Supprimes, const std::string& Cle = "client_suppression") {
  TFTPSend c;
  const auto t0 = Clock::now();
  const double cpu = ProcesseurMs();
  if (!Connecte(c, S) || !c.ChangeWorkingDirRaw("/suppr")) return -1;
  Supprimes = 0;
  const TSocketCallCounts avant = SocketCallCounts();
  for (int i = 0; i < FichiersSuppr; ++i) {
    char nom[32];
    std::snprintf(nom, sizeof nom, "f%04d.bin", i);
    Supprimes += c.DeleteFileRaw(nom) ? 1 : 0;
  }
  if (Cle == "client_suppression") Appels("client_fichier", avant, FichiersSuppr);
  c.ChangeWorkingDirRaw("/");
  Supprimes += c.DeleteDirRaw("/suppr") ? 1 : 0;
  const double ms = DepuisMs(t0);
  Sortie((Cle + "_processeur").c_str(), ProcesseurMs() - cpu);
  c.Logout();
  return ms;
}

// Answers every box with Yes.
class TOui : public IInteractions {
public:
  bool OpenDocument(HWND, const String&) override { return true; }
  bool StartProcess(const String&, String&) override { return true; }
  int MessageBox(HWND, const String&, const String&, UINT) override { return IDYES; }
};

// A thread that asks the window for an answer (WM_NULL) every 50 ms and
// keeps the longest wait of the phase under way, and when it began (which
// tells the walk from its start or end); it also reads how far the log
// pane is behind the dialogue (its oldest line not shown yet), and keeps
// the worst.
class TSonde {
public:
  TSonde(HWND Fenetre, const TJournalFTP& Journal)
      : FFenetre(Fenetre), FJournal(Journal), FThread([this] { Boucle(); }) {}
  ~TSonde() {
    FFin = true;
    FThread.join();
  }
  // Starts a phase: its worst wait and the waits over 100 ms count from 0.
  void Phase() {
    std::lock_guard<std::mutex> l(FLock);
    FPire = 0;
    FPireA = 0;
    FLentes = 0;
    FMesures = 0;
    FRetard = 0;
    FDebut = Clock::now();
  }
  // The pane's worst lag in the phase (ms).
  double Retard() const {
    std::lock_guard<std::mutex> l(FLock);
    return FRetard;
  }
  double Pire() const {
    std::lock_guard<std::mutex> l(FLock);
    return FPire;
  }
  // Seconds from the phase's start to the longest wait.
  double PireA() const {
    std::lock_guard<std::mutex> l(FLock);
    return FPireA;
  }
  int Lentes() const {
    std::lock_guard<std::mutex> l(FLock);
    return FLentes;
  }
  int Mesures() const {
    std::lock_guard<std::mutex> l(FLock);
    return FMesures;
  }

private:
  void Boucle() {
    while (!FFin) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const auto t0 = Clock::now();
      DWORD_PTR r = 0;
      ::SendMessageTimeoutW(FFenetre, WM_NULL, 0, 0, SMTO_NORMAL, 600000, &r);
      const double ms = DepuisMs(t0);
      const auto retard = static_cast<double>(FJournal.Retard(::GetTickCount64()));
      std::lock_guard<std::mutex> l(FLock);
      FRetard = std::max(FRetard, retard);
      if (ms > FPire) {
        FPire = ms;
        FPireA = std::chrono::duration<double>(t0 - FDebut).count();
      }
      FLentes += ms > 100 ? 1 : 0;
      ++FMesures;
    }
  }
  HWND FFenetre;
  const TJournalFTP& FJournal;
  mutable std::mutex FLock;
  double FRetard = 0;
  double FPire = 0;
  double FPireA = 0;
  Clock::time_point FDebut = Clock::now();
  int FLentes = 0;
  int FMesures = 0;
  std::atomic<bool> FFin{false};
  std::thread FThread;
};

// The program's own message loop, until Fini: it sleeps while no message
// comes (a pump that wakes every millisecond would load the Wine server
// that the worker's socket calls go through, and slow the walk it times).
// The longest messages the loop handled in the phase under way: which
// message, to which window class, and how long (what a wait is made of).
struct TMessageLong {
  double Ms = 0;
  UINT Message = 0;
  WPARAM WParam = 0;
  char Classe[64] = {};
};
std::vector<TMessageLong> GMessagesLongs;

// The loop's time per kind of message in the phase under way (ms): the
// timers' ticks by timer, the worker's posted hand-overs, paints per window
// class, and the rest.
std::map<std::string, std::pair<double, int>> GTempsMessages;  // ms, messages

std::string GenreMessage(const MSG& M) {
  char classe[64] = {};
  if (M.hwnd) ::GetClassNameA(M.hwnd, classe, sizeof(classe));
  const std::string c = classe;
  if (M.message == WM_TIMER) return "timer" + std::to_string(M.wParam) + "@" + c;
  if (M.message == WM_PAINT) return "paint@" + c;
  if (c == "Quorvel.Dispatcher") return "posted@dispatcher";
  return "other";
}

void NoteMessage(const MSG& M, double Ms) {
  constexpr std::size_t Gardes = 3;
  if (GMessagesLongs.size() == Gardes && Ms <= GMessagesLongs.back().Ms) return;
  TMessageLong l;
  l.Ms = Ms;
  l.Message = M.message;
  l.WParam = M.wParam;
  if (M.hwnd) ::GetClassNameA(M.hwnd, l.Classe, sizeof(l.Classe));
  GMessagesLongs.push_back(l);
  std::sort(GMessagesLongs.begin(), GMessagesLongs.end(),
            [](const TMessageLong& a, const TMessageLong& b) { return a.Ms > b.Ms; });
  if (GMessagesLongs.size() > Gardes) GMessagesLongs.pop_back();
}

// One line: "0x113/7@TMain:120ms 0xf/0@RichEdit20W:80ms".
void SortieMessages(const std::string& Cle) {
  std::string t;
  for (const TMessageLong& l : GMessagesLongs) {
    char b[160];
    std::snprintf(b, sizeof(b), "%s0x%x/%llu@%s:%.0fms", t.empty() ? "" : " ", l.Message,
                  static_cast<unsigned long long>(l.WParam), l.Classe, l.Ms);
    t += b;
  }
  std::printf("%s=%s\n", Cle.c_str(), t.empty() ? "-" : t.c_str());
  std::fflush(stdout);
  GMessagesLongs.clear();
}

// One line: "timer1@Quorvel.Window.8:1234/60 paint@RichEdit50W:80/30 ..."
// (ms and messages, the largest first).
void SortieTempsMessages(const std::string& Cle) {
  std::vector<std::pair<std::string, std::pair<double, int>>> v(GTempsMessages.begin(), GTempsMessages.end());
  std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
  std::string t;
  for (const auto& [genre, temps] : v) {
    char b[160];
    std::snprintf(b, sizeof(b), "%s%s:%.0f/%d", t.empty() ? "" : " ", genre.c_str(), temps.first, temps.second);
    t += b;
  }
  std::printf("%s=%s\n", Cle.c_str(), t.empty() ? "-" : t.c_str());
  std::fflush(stdout);
  GTempsMessages.clear();
}

// The window thread's time per kind of work since Avant, one figure each.
void SortieTemps(const std::string& Suffixe, const TTempsParTravail& Avant) {
  static constexpr std::pair<TTravailFenetre, const char*> Genres[] = {
      {TTravailFenetre::Remises, "remises"},   {TTravailFenetre::Journal, "journal"},
      {TTravailFenetre::Arbre, "arbre"},       {TTravailFenetre::Statut, "statut"},
      {TTravailFenetre::Fichiers, "fichiers"}, {TTravailFenetre::Graphique, "graphique"}};
  for (const auto& [genre, nom] : Genres)
    Sortie(("temps_" + std::string(nom) + "_" + Suffixe).c_str(), Main->Temps().Ms(genre) - Avant.Ms(genre));
}

void Attend(const std::function<bool()>& Fini) {
  MSG m;
  while (!Fini()) {
    const auto t0 = Clock::now();
    if (Application->ProcessMessage(m)) {
      const double ms = DepuisMs(t0);
      NoteMessage(m, ms);
      auto& [total, nombre] = GTempsMessages[GenreMessage(m)];
      total += ms;
      ++nombre;
    } else
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
}

void Pompe(int Ms) {
  const auto fin = Clock::now() + std::chrono::milliseconds(Ms);
  Attend([&] { return Clock::now() >= fin; });
}

// Our client's own walk or deletion on a thread of its own, the window idle
// meanwhile (its thread only answers the probe): what the window's work
// right after it is compared with, at the machine's pace of that moment.
// A busy machine's pace drifts by more over a run than the window costs.
double ClientPendantFenetre(const std::function<double()>& Travail) {
  std::atomic<bool> fini{false};
  double ms = -1;
  std::thread t([&] {
    ms = Travail();
    fini = true;
  });
  Attend([&] { return fini.load(); });
  t.join();
  return ms;
}

// Handles what the window has queued, until nothing is left.
void VideFile() {
  MSG m;
  while (Application->ProcessMessage(m)) {
  }
}

// How long a change of the window's size takes, its painting included.
double Taille(int Commande) {
  const auto t0 = Clock::now();
  ::ShowWindow(Main->Handle(), Commande);
  ::UpdateWindow(Main->Handle());
  VideFile();
  return DepuisMs(t0);
}

// The log pane's work since Avant: the lines it laid out and took out
// again, and their time ("<Phase>_log_posees", ...).
void SortieJournal(const std::string& Phase, const TJournalFTP::TTravail& Avant) {
  const TJournalFTP::TTravail& t = Main->Journal().Travail();
  Sortie((Phase + "_log_posees").c_str(), static_cast<double>(t.Posees - Avant.Posees));
  Sortie((Phase + "_log_coupees").c_str(), static_cast<double>(t.Coupees - Avant.Coupees));
  Sortie((Phase + "_log_ms_pose").c_str(), t.MsPose - Avant.MsPose);
  Sortie((Phase + "_log_ms_coupe").c_str(), t.MsCoupe - Avant.MsCoupe);
}

// The deletion the user asks for after scan N, the folder "suppr" from the
// tree, and our client's just before it: one deletion is a second or two,
// too short a sample alone on a busy machine. Encore: a scan follows, which
// finds the folder again.
void Suppression(const TServeur& S, TSonde& Sonde, const std::string& N, bool Premiere, bool Encore) {
  TDossier* suppr = nullptr;
  for (const auto& d : Main->Racine()->SousDossiers)
    if (d->Nom == u"suppr") suppr = d.get();
  if (!suppr) {
    std::printf("error=no folder suppr in scan %s\n", N.c_str());
    return;
  }
  const std::string client = "client_suppression_paire_" + N;
  const std::string fenetre = "fenetre_suppression_" + N;
  RefaitSuppr(S);
  int supprimesClient = 0;
  Heure("heure_debut_" + client);
  Sortie(client.c_str(), ClientPendantFenetre([&] { return ClientSuppression(S, supprimesClient, client); }));
  Heure("heure_fin_" + client);
  Sortie((client + "_supprimes").c_str(), supprimesClient);
  RefaitSuppr(S);
  // The probe's question asked meanwhile is answered before the
  // deletion's phase begins.
  Pompe(300);
  TOui oui;
  IInteractions* avant = SetInteractions(&oui);
  const int fini = Main->SuppressionsTerminees();
  Sonde.Phase();
  GMessagesLongs.clear();
  GTempsMessages.clear();
  const TTempsParTravail temps = Main->Temps();
  const double cpu = ProcesseurMs();
  const double cpuFenetre = ProcesseurFilMs();
  const auto t0 = Clock::now();
  const TSocketCallCounts appels = SocketCallCounts();
  const TJournalFTP::TTravail travail = Main->Journal().Travail();
  Heure("heure_debut_suppression_" + N);
  Main->SupprimeDossierChoisi(suppr);
  Attend([&] { return Main->SuppressionsTerminees() != fini; });
  const auto fin = Clock::now();
  Heure("heure_fin_suppression_" + N);
  Sortie(fenetre.c_str(), DepuisMs(t0));
  Sortie((fenetre + "_processeur").c_str(), ProcesseurMs() - cpu);
  Sortie((fenetre + "_processeur_fil").c_str(), ProcesseurFilMs() - cpuFenetre);
  SortieTemps("suppression_" + N, temps);
  SortieTempsMessages(fenetre + "_boucle");
  if (Premiere) Appels("fenetre_fichier", appels, FichiersSuppr);
  // The log pane fills in its record after the deletion's end: the
  // window's answers meanwhile count with the deletion's.
  Attend([&] { return Main->Journal().EnAttente() == 0; });
  Sortie((fenetre + "_remplissage").c_str(), DepuisMs(fin));
  Sortie((fenetre + "_attente").c_str(), Sonde.Pire());
  Sortie((fenetre + "_retard_log").c_str(), Sonde.Retard());
  SortieJournal(fenetre, travail);
  Sortie((fenetre + "_attente_a").c_str(), Sonde.PireA());
  SortieMessages(fenetre + "_messages");
  Sortie((fenetre + "_lentes").c_str(), Sonde.Lentes());
  Sortie((fenetre + "_sondes").c_str(), Sonde.Mesures());
  Sortie((fenetre + "_supprimes").c_str(), Main->DerniereSuppression().Supprimes);
  SetInteractions(avant);
  if (Encore) RefaitSuppr(S);
}

void Fenetre(const TServeur& S, int Scans, bool Journal, int LimiteS, const std::vector<int>& PeriodesArbre) {
  Main = TCustomForm::Create<TMain>(Application);
  formSites = TCustomForm::Create<TformSites>(Application);
  BoiteAPropos = TCustomForm::Create<TBoiteAPropos>(Application);
  BoiteOptions = TCustomForm::Create<TBoiteOptions>(Application);
  Application->SetMainForm(Main);
  Main->Parametres = {};
  Main->ParametresLus = true;
  Main->Show();
  Pompe(500);
  Main->edHost->SetText(S.Host);
  Main->SetPort(S.Port);
  Main->edUser->SetText(S.User);
  Main->edPass->SetText(S.Pass);
  Main->cbPassif->SetChecked(true);
  if (!Journal) Main->FTP()->OnStatus = nullptr;
  Sortie("memoire_debut", MemoireMo());
  TSonde sonde(Main->Handle(), Main->Journal());

  for (int i = 1; i <= Scans; ++i) {
    const int avant = Main->ScansTermines();
    if (!PeriodesArbre.empty()) {
      Main->Cadence().PeriodeArbreMs = static_cast<UInt64>(PeriodesArbre[(i - 1) % PeriodesArbre.size()]);
      Sortie(("fenetre_scan_periode_arbre_" + std::to_string(i)).c_str(),
             static_cast<double>(Main->Cadence().PeriodeArbreMs));
    }
    const std::string n = std::to_string(i);
    long dossiersClient = 0;
    Heure("heure_debut_client_scan_" + n);
    Sortie(("client_scan_" + n).c_str(),
           ClientPendantFenetre([&] { return ClientParcours(S, dossiersClient, "client_scan_" + n); }));
    Heure("heure_fin_client_scan_" + n);
    Pompe(300);
    sonde.Phase();
    GMessagesLongs.clear();
    const auto t0 = Clock::now();
    const double cpu = ProcesseurMs();
    const double cpuFenetre = ProcesseurFilMs();
    const TTempsParTravail temps = Main->Temps();
    GTempsMessages.clear();
    const TSocketCallCounts appels = SocketCallCounts();
    const TJournalFTP::TTravail travail = Main->Journal().Travail();
    Heure("heure_debut_scan_" + std::to_string(i));
    Main->aConnectExecute(nullptr);
    const auto limite = t0 + std::chrono::seconds(LimiteS);
    Attend([&] { return Main->ScansTermines() != avant || Clock::now() >= limite; });
    const bool fini = Main->ScansTermines() != avant;
    if (!fini) {
      Main->WaitClick(nullptr);
      Attend([&] { return Main->ScansTermines() != avant; });
    }
    const double ms = fini ? DepuisMs(t0) : -1;
    const auto fin = Clock::now();
    Heure("heure_fin_scan_" + n);
    Sortie(("fenetre_scan_processeur_" + n).c_str(), ProcesseurMs() - cpu);
    Sortie(("fenetre_scan_processeur_fil_" + n).c_str(), ProcesseurFilMs() - cpuFenetre);
    SortieTemps(n, temps);
    SortieTempsMessages("fenetre_scan_boucle_" + n);
    Sortie(("fenetre_scan_" + n).c_str(), ms);
    const double dossiers = static_cast<double>(Main->Session()->Modele().NombreDossiers());
    Sortie(("fenetre_scan_dossiers_" + n).c_str(), dossiers);
    if (i == 1) Appels("fenetre_dossier", appels, dossiers);
    // The log pane fills in its record after the scan's end: the time until
    // it holds it all, and the window's answers meanwhile count with the
    // scan's.
    Attend([&] { return Main->Journal().EnAttente() == 0; });
    Sortie(("fenetre_scan_remplissage_" + n).c_str(), DepuisMs(fin));
    Sortie(("fenetre_scan_attente_" + n).c_str(), sonde.Pire());
    Sortie(("fenetre_scan_retard_log_" + n).c_str(), sonde.Retard());
    SortieJournal("fenetre_scan_" + n, travail);
    Sortie(("fenetre_scan_attente_a_" + n).c_str(), sonde.PireA());
    SortieMessages("fenetre_scan_messages_" + n);
    Sortie(("fenetre_scan_lentes_" + n).c_str(), sonde.Lentes());
    Sortie(("fenetre_scan_sondes_" + n).c_str(), sonde.Mesures());
    Pompe(300);
    Sortie(("memoire_scan_" + n).c_str(), MemoireMo());
    if (fini) Suppression(S, sonde, n, i == 1, i < Scans);
  }
  Sortie("lignes_log", static_cast<double>(Main->Journal().NombreLignes()));

  // After the scans and the deletions, with the log they left.
  sonde.Phase();
  Sortie("agrandir", Taille(SW_MAXIMIZE));
  Sortie("restaurer", Taille(SW_RESTORE));
  Sortie("taille_attente", sonde.Pire());

  sonde.Phase();
  const auto t0 = Clock::now();
  Main->mClearLogClick(nullptr);
  VideFile();
  Sortie("effacer", DepuisMs(t0));
  Sortie("memoire_fin", MemoireMo());

  bool ferme = true;
  Main->FormCloseQuery(Main, ferme);
  delete BoiteOptions;
  delete BoiteAPropos;
  delete formSites;
  delete Main;
  Main = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr,
                 "usage: appwin_vitesse HOST PORT USER PASSWORD ROOT [SCANS] [no-log] [limit=SECONDS] [tree=MS,...]\n");
    return 2;
  }
  TServeur s;
  s.Host = UTF8ToUTF16(argv[1]);
  s.Port = std::atoi(argv[2]);
  s.User = UTF8ToUTF16(argv[3]);
  s.Pass = UTF8ToUTF16(argv[4]);
  s.Racine = fs::u8path(argv[5]);
  const int scans = argc > 6 ? std::atoi(argv[6]) : 5;
  bool journal = true;
  int limite = 600;
  std::vector<int> periodesArbre;
  for (int i = 7; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "no-log") journal = false;
    if (a.rfind("limit=", 0) == 0) limite = std::atoi(a.c_str() + 6);
    if (a.rfind("tree=", 0) == 0)
      for (const char* p = a.c_str() + 5; *p;) {
        periodesArbre.push_back(std::atoi(p));
        while (*p && *p != ',') ++p;
        if (*p == ',') ++p;
      }
  }

  Application->Initialize();
  // No update check from this program.
  if (FILE* f = std::fopen("Quorvel.xml", "wb")) {
    std::fputs("<Quorvel><Options><AutoCheck>0</AutoCheck></Options></Quorvel>", f);
    std::fclose(f);
  }

  long dossiers = 0;
  // A Wine server just started has served this program's first minute of
  // requests at a fraction of its usual pace on these machines: the first
  // walk is not timed.
  Heure("heure_debut_client_echauffement");
  Sortie("client_echauffement", ClientParcours(s, dossiers, "client_echauffement"));
  Heure("heure_fin_client_echauffement");
  Heure("heure_debut_client_scan");
  Sortie("client_scan", ClientParcours(s, dossiers));
  Heure("heure_fin_client_scan");
  Sortie("client_scan_dossiers", static_cast<double>(dossiers));
  int supprimes = 0;
  RefaitSuppr(s);
  Heure("heure_debut_client_suppression");
  Sortie("client_suppression", ClientSuppression(s, supprimes));
  Heure("heure_fin_client_suppression");
  Sortie("client_suppression_supprimes", supprimes);
  RefaitSuppr(s);
  Fenetre(s, scans, journal, limite, periodesArbre);
  return 0;
}
