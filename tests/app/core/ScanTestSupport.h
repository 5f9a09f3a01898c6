#pragma once
// Shared pieces of the scan tests: a recording scan sink, a harness with a
// dispatcher on the test thread, and the independent computation of the
// expected totals from the files on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/core/Dossiers.h"
#include "app/core/CheminsScan.h"
#include "app/core/Messages.h"
#include "app/core/NomsServeur.h"
#include "app/core/ScanSession.h"
#include "net/blcksock.h"
#include "net/ftpsend.h"
#include "rtl/Dispatcher.h"
#include "rtl/Encoding.h"
#include "rtl/Unicode.h"
#include "tests/fixture/FtpFixture.h"
#include "tests/support/TestSupport.h"

namespace scantest {

namespace fs = std::filesystem;

// A name as the client shows it (the test server lists UTF-8), from its
// UTF-8 text.
inline String Wire(const std::string& utf8) { return UTF8ToUTF16(utf8); }
// The bytes a model name stands for.
inline std::string Bytes(const String& s) { return UTF16ToUTF8(s); }

class RecordingSink : public IScanSink {
public:
  void ConnectionChanged(bool Connected) override { connected = Connected; }
  void StartFolderShown(const String& Text) override { startFolder = Text; }
  void ScanStarted() override {
    ++started;
    result.reset();
    folders.clear();
    files = 0;
  }
  void FolderAdded(TDossier* D) override {
    folders.push_back(D);
    if (onFolder) onFolder(D);
  }
  void FileAdded(TFichier* F) override {
    ++files;
    if (onFile) onFile(F);
  }
  void TotalsChanged(TDossier*) override { ++totalsChanged; }
  void FolderMarked(TDossier* D) override { marked.push_back(D->Chemin); }
  void LogText(const String& Text) override { log.push_back(Text); }
  // Errors go to the log too; errors holds them alone.
  void LogError(const String& Text) override {
    log.push_back(Text);
    errors.push_back(Text);
  }
  void StatusText(int Panel, const String& Text) override {
    panel[Panel] = Text;
    if (Panel == Panneau::Connexion) panel0.push_back(Text);
    if (Panel == Panneau::Progression) panel3.push_back(Text);
  }
  void ScanFinished(const TResultatScan& R) override {
    result = R;
    ++finished;
    if (onFinished) onFinished();
  }
  void FolderRemoving(TDossier* D) override { removedFolders.push_back(D->Chemin); }
  void FileRemoving(TFichier* F) override {
    removedFiles.push_back(F->Nom);
    if (onFileRemoving) onFileRemoving(F);
  }
  void DeletionDone() override { ++deletionDone; }
  void LoginStarted() override { ++loginsStarted; }
  void LoginFinished(bool) override { ++loginsFinished; }
  void DeletionStarted() override { ++deletionsStarted; }
  void ResultDropped() override { ++resultsDropped; }

  std::optional<bool> connected;
  String startFolder;
  int started = 0;
  int finished = 0;
  int totalsChanged = 0;
  int deletionDone = 0;
  int loginsStarted = 0;
  int loginsFinished = 0;
  int deletionsStarted = 0;
  int resultsDropped = 0;
  std::vector<TDossier*> folders;
  std::size_t files = 0;
  std::vector<String> marked;
  std::map<int, String> panel;
  std::vector<String> panel0;
  std::vector<String> panel3;
  std::vector<String> log;
  std::vector<String> errors;
  std::optional<TResultatScan> result;
  std::vector<String> removedFolders;
  std::vector<String> removedFiles;
  std::function<void(TDossier*)> onFolder;
  std::function<void(TFichier*)> onFile;
  std::function<void()> onFinished;
  std::function<void(TFichier*)> onFileRemoving;
};

// The user-interface side of a scan on the test thread.
template <class Client = TFTPSend>
struct Harness {
  TQueueDispatcher dispatcher;
  RecordingSink sink;
  Client ftp;
  TScanSession session{ftp, sink, &dispatcher};

  TParamsConnexion Params(const FtpServer& server, const String& racine = String(), bool passive = true) const {
    TParamsConnexion p;
    p.Host = server.Host();
    p.Port = server.Port();
    p.User = server.User();
    p.Pass = server.Password();
    p.Passif = passive;
    p.Racine = racine;
    return p;
  }
  // Serves the worker's hand-overs until Done or the time-out.
  bool PumpUntil(const std::function<bool()>& Done, int timeoutMs = 60000) {
    return testsupport::PumpUntil(dispatcher, Done, timeoutMs);
  }
  // Connect, then serve the log-in worker's hand-overs until it has ended:
  // whether it logged in (the scan then runs).
  bool Connect(const TParamsConnexion& p, int timeoutMs = 60000) {
    if (!session.Connecte(p)) return false;
    if (!PumpUntil([this] { return !session.LoginEnCours(); }, timeoutMs)) return false;
    return sink.connected.value_or(false);
  }
  bool RunToEnd(int timeoutMs = 120000) {
    return PumpUntil([this] { return sink.result.has_value(); }, timeoutMs);
  }
};

// Where the user's stop left the control connection: closed, out of step
// after a wait it cut (a reply still owed), or open and in step.
enum class TApresArret { Fermee, Ouverte };

// The user's stop ended the work, not a lost connection: Closing, a note,
// closed the log with no error before it; panel 0 never read "Connection
// lost". A connection the stop left out of step was closed and panel 0
// ends on "Disconnected"; one in step stays open, told nothing new.
template <class Client>
void ExpectStoppedNotLost(Harness<Client>& h, const String& Closing, TApresArret Apres = TApresArret::Fermee) {
  ASSERT_FALSE(h.sink.log.empty());
  EXPECT_EQ(h.sink.log.back(), Closing);
  EXPECT_TRUE(h.sink.errors.empty()) << Bytes(h.sink.errors.front());
  EXPECT_EQ(std::count(h.sink.panel0.begin(), h.sink.panel0.end(), AppMsg(u"ConnexionPerdue")), 0);
  if (Apres == TApresArret::Ouverte) {
    EXPECT_EQ(std::count(h.sink.panel0.begin(), h.sink.panel0.end(), AppMsg(u"Deco")), 0);
    EXPECT_EQ(h.sink.connected, std::optional<bool>(true));
    EXPECT_TRUE(h.session.ConnexionOuverte());
    return;
  }
  ASSERT_FALSE(h.sink.panel0.empty());
  EXPECT_EQ(h.sink.panel0.back(), AppMsg(u"Deco"));
  EXPECT_EQ(h.sink.connected, std::optional<bool>(false));
  EXPECT_FALSE(h.session.ConnexionOuverte());
}

// The commands the client reports sent (its status callback, on whichever
// thread drives it), as the log pane shows them.
struct CommandesRapportees {
  template <class Client>
  explicit CommandesRapportees(Client& ftp) {
    ftp.OnStatus = [this](TObject*, bool Response, const String& Value) {
      if (Response) return;
      const std::lock_guard<std::mutex> lock(mutex);
      sent.push_back(Value);
    };
  }
  std::vector<String> Sent() const {
    const std::lock_guard<std::mutex> lock(mutex);
    return sent;
  }
  mutable std::mutex mutex;
  std::vector<String> sent;
};

// The user's stop as the user gives it: Esc (or the busy bar), or
// Disconnect, which waits for the work's end.
enum class TGeste { Echap, Deconnexion };
inline const char* NomGeste(TGeste Geste) { return Geste == TGeste::Echap ? "Esc" : "Disconnect"; }
template <class Client>
void Arrete(Harness<Client>& h, TGeste Geste) {
  if (Geste == TGeste::Echap)
    h.session.WaitClick();
  else
    h.session.Deconnecte();
}

// The user's stop of a running scan by Geste, and the scan's end: Esc lets
// the walk end by itself, Disconnect returns once it has.
template <class Client>
void ArreteLeScan(Harness<Client>& h, TGeste Geste) {
  if (Geste == TGeste::Echap) {
    h.session.WaitClick();
    ASSERT_TRUE(h.RunToEnd());
  } else {
    h.session.Deconnecte();
    ASSERT_TRUE(h.sink.result.has_value());
  }
}

// A server holding every LIST of /b, beside a folder a that lists at once;
// one file each.
inline void ServeurTenantB(FtpServer& server) {
  server.Start();
  server.MakeFile("a/x.bin", 4096);
  server.MakeFile("b/y.bin", 4096);
}

// On the worker: posts Stop to the test's thread and holds the worker until
// Stop has asked it to end, then until Also holds (or a minute passed).
template <class Client>
void ArreteDuTravailleur(Harness<Client>& h, const std::function<void()>& Stop,
                         const std::function<bool()>& Also = nullptr) {
  h.dispatcher.Post(Stop);
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((!h.session.ArretDemande() || (Also && !Also())) && std::chrono::steady_clock::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The first time the client reports Commande sent, holds the worker there
// until Stop, posted to the test's thread, has asked it to end: whatever
// then ends the command's wait (the reply, a time-out, the stop's cut)
// comes after the user's stop, whatever the machine's pace.
template <class Client>
void StopALEnvoi(Harness<Client>& h, const String& Commande, std::function<void()> Stop) {
  auto fait = std::make_shared<std::atomic<bool>>(false);
  h.ftp.OnStatus = [&h, Commande, Stop, fait](TObject*, bool Response, const String& Value) {
    if (Response || Value != Commande || fait->exchange(true)) return;
    ArreteDuTravailleur(h, Stop);
  };
}

// The first time the client reads the reply to Commande (its first line),
// runs Action there, on the thread that drives the client: the reply is
// read, the command not yet done.
template <class Client>
void AuRetourDe(Harness<Client>& h, const String& Commande, std::function<void()> Action) {
  enum class TEtape { Commande, Reponse, Fait };
  auto etape = std::make_shared<std::atomic<TEtape>>(TEtape::Commande);
  h.ftp.OnStatus = [Commande, Action, etape](TObject*, bool Response, const String& Value) {
    if (!Response && Value == Commande && etape->load() == TEtape::Commande) {
      etape->store(TEtape::Reponse);
    } else if (Response && etape->load() == TEtape::Reponse) {
      etape->store(TEtape::Fait);
      Action();
    }
  };
}

// The session's stop flag raised alone, as TScanSession::DemandeArret
// raises it just before it tells the worker to end: a worker reaching its
// next command in between finds it refused and nothing else.
template <class Client>
void LeveLeDrapeauSeul(Harness<Client>& h) {
  const_cast<std::atomic<bool>*>(h.session.SignalArret())->store(true);
}

struct Expected {
  Int64 own = 0;    // bytes
  Int64 total = 0;  // bytes
  std::size_t files = 0;
  std::size_t folders = 0;  // direct sub-folders
};
// Key: the folder's path below the scanned base as UTF-8 ("" for the base).
using ExpectedMap = std::map<std::string, Expected>;

inline std::string Utf8Text(const fs::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

// The totals the scan must find, from the files on disk: exact byte sums,
// links not followed, Refused folders (keys) counted as empty.
inline Int64 ExpectedWalk(const fs::path& dir, const std::string& rel, const std::set<std::string>& refused,
                          ExpectedMap& out) {
  Expected e;
  if (refused.count(rel)) {
    out[rel] = e;
    return 0;
  }
  std::vector<fs::directory_entry> entries{fs::directory_iterator(dir), fs::directory_iterator()};
  for (const fs::directory_entry& entry : entries) {
    const std::string name = Utf8Text(entry.path().filename());
    if (name == "back to loop" || entry.is_symlink()) continue;
    if (entry.is_directory()) {
      ++e.folders;
      e.total += ExpectedWalk(entry.path(), rel.empty() ? name : rel + "/" + name, refused, out);
    } else if (entry.is_regular_file()) {
      ++e.files;
      e.own += static_cast<Int64>(entry.file_size());
    }
  }
  e.total += e.own;
  out[rel] = e;
  return e.total;
}

inline std::string KeyOf(const TDossier* d) {
  std::string key;
  for (; d && d->Pere; d = d->Pere) key = key.empty() ? Bytes(d->Nom) : Bytes(d->Nom) + "/" + key;
  return key;
}

// Every folder's sizes are the sums of what is below it (bytes, returned).
inline Int64 CheckConsistent(const TDossier* d) {
  Int64 own = 0;
  for (const auto& f : d->Fichiers) {
    EXPECT_EQ(f->Dossier, d);
    own += f->Octets;
  }
  EXPECT_EQ(own, d->Octets) << UTF16ToUTF8(d->Chemin);
  Int64 sub = 0;
  for (const auto& c : d->SousDossiers) {
    EXPECT_EQ(c->Pere, d);
    sub += CheckConsistent(c.get());
  }
  EXPECT_EQ(sub, d->OctetsSousDossier) << UTF16ToUTF8(d->Chemin);
  EXPECT_EQ(d->Total(), (own + sub) / 1024) << UTF16ToUTF8(d->Chemin);
  return own + sub;
}

// The model against the expected map: the same folders (loop-marked ones
// aside, which must have nothing), the same sizes and counts.
inline void CompareWithDisk(const TDossier* root, const ExpectedMap& expected) {
  std::set<std::string> seen;
  std::vector<const TDossier*> stack{root};
  while (!stack.empty()) {
    const TDossier* d = stack.back();
    stack.pop_back();
    for (const auto& c : d->SousDossiers) stack.push_back(c.get());
    if (d->Etat == TEtatDossier::Boucle) {
      EXPECT_EQ(d->Total(), 0);
      EXPECT_TRUE(d->Fichiers.empty());
      EXPECT_TRUE(d->SousDossiers.empty());
      continue;
    }
    const std::string key = KeyOf(d);
    seen.insert(key);
    auto it = expected.find(key);
    if (it == expected.end()) {
      ADD_FAILURE() << "folder not on disk: " << key;
      continue;
    }
    EXPECT_EQ(d->Octets, it->second.own) << key;
    EXPECT_EQ(d->OctetsTotal(), it->second.total) << key;
    EXPECT_EQ(d->Fichiers.size(), it->second.files) << key;
  }
  for (const auto& [key, e] : expected) EXPECT_TRUE(seen.count(key)) << "folder not scanned: " << key;
}

inline TDossier* Child(TDossier* d, const String& nom) {
  if (!d) return nullptr;
  for (auto& c : d->SousDossiers)
    if (c->Nom == nom) return c.get();
  return nullptr;
}

inline TFichier* FileOf(TDossier* d, const String& nom) {
  if (!d) return nullptr;
  for (auto& f : d->Fichiers)
    if (f->Nom == nom) return f.get();
  return nullptr;
}

inline bool HasCommand(const std::vector<String>& commands, const String& c) {
  for (const String& x : commands)
    if (x == c) return true;
  return false;
}

// A host on loopback that takes connections (they complete in its
// listener's backlog) and never greets.
struct SilentHost {
  SilentHost() {
    Socket.Bind(u"127.0.0.1", u"0");
    Socket.Listen();
  }
  Integer Error() const { return Socket.LastError(); }
  Integer Port() { return Socket.GetLocalSinPort(); }
  TTCPBlockSocket Socket;
};

// Entries whose names differ only by blanks at their edges: in pairs/,
// "  lead2.txt" beside "lead2.txt" and "aaa.txt " beside "aaa.txt"; at the
// root, the folders " dir", "dir" and "dir ", one file each.
inline void MakeBlankEdgedNames(FtpServer& server) {
  server.MakeFile("pairs/  lead2.txt", 3000);
  server.MakeFile("pairs/lead2.txt", 5000);
  server.MakeFile("pairs/aaa.txt ", 7000);
  server.MakeFile("pairs/aaa.txt", 9000);
  server.MakeFile(" dir/lead.bin", 1024);
  server.MakeFile("dir/plain.bin", 2048);
  server.MakeFile("dir /trail.bin", 4096);
}

}  // namespace scantest
