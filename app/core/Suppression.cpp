#include "app/core/Suppression.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "app/core/Messages.h"
#include "app/core/NomsServeur.h"
#include "app/core/TravailSession.h"
#include "rtl/Format.h"
#include "rtl/SysUtils.h"
#include "rtl/Unicode.h"

String BilanArret(const TRapportSuppression& Rapport) {
  const bool inconnu = !Rapport.Inconnu.empty();
  const String texte = AppMsg(inconnu ? u"SupprBilanResteInconnu" : u"SupprBilanReste");
  const String supprimes = IntToStr(Rapport.Supprimes), restants = IntToStr(Rapport.Restants);
  String brut = texte + u" " + Rapport.Chemin + u" " + supprimes + u" " + restants;
  if (inconnu) brut += u" " + Rapport.Inconnu;
  // A text without its "%s" (a missing translation) still shows the figures.
  if (texte.find(u'%') == String::npos) return brut;
  try {
    if (inconnu) return Format(texte, {Rapport.Chemin, supprimes, restants, Rapport.Inconnu});
    return Format(texte, {Rapport.Chemin, supprimes, restants});
  } catch (const Exception&) {
    return brut;
  }
}

String FormatMsg(const String& Key, const String& Arg) { return MessageTraduit(Key, {Arg}, Arg); }

namespace {

// Delete is offered on an open control connection that no worker drives.
bool Libre(const TScanSession& S) { return S.IsUIThread() && S.ConnexionOuverte(); }

// Whether D (compared as a pointer only, never read) is a folder of the
// session's current model.
bool DansModele(const TScanSession& S, const TDossier* D) {
  const TDossier* racine = S.Racine();
  if (!racine || !D) return false;
  std::vector<const TDossier*> pile{racine};
  while (!pile.empty()) {
    const TDossier* d = pile.back();
    pile.pop_back();
    if (d == D) return true;
    for (const auto& c : d->SousDossiers) pile.push_back(c.get());
  }
  return false;
}

// Whether every one of Fichiers is a file of D: one pass over each, so
// that choosing every file of a large folder stays quick.
bool FichiersDe(const TDossier* D, const std::vector<TFichier*>& Fichiers) {
  std::unordered_set<const TFichier*> siens;
  siens.reserve(D->Fichiers.size());
  for (const auto& f : D->Fichiers) siens.insert(f.get());
  return std::all_of(Fichiers.begin(), Fichiers.end(), [&](const TFichier* f) { return siens.count(f) > 0; });
}

// The bytes a folder is named by in its parent: the last part of its path.
AnsiString NomOctets(const TDossier* D) {
  const std::size_t i = D->CheminOctets.rfind('/');
  return i == AnsiString::npos ? D->CheminOctets : D->CheminOctets.substr(i + 1);
}

// The names (in bytes) that more than one entry (file or folder) of D
// has, counted in one pass: a folder of many thousand files is checked as
// quickly as it is listed, not once per file.
class TNomsPartages {
public:
  explicit TNomsPartages(const TDossier* D) {
    FNombre.reserve(D->Fichiers.size() + D->SousDossiers.size());
    for (const auto& f : D->Fichiers) ++FNombre[f->NomOctets];
    for (const auto& c : D->SousDossiers) ++FNombre[NomOctets(c.get())];
  }
  bool operator()(const AnsiString& Octets) const {
    const auto it = FNombre.find(Octets);
    return it != FNombre.end() && it->second > 1;
  }

private:
  std::unordered_map<AnsiString, std::size_t> FNombre;
};

// A translated text with two "%s" filled in (as FormatMsg); a text without
// them (a missing translation) still shows both after it.
String FormatMsg2(const String& Cle, const String& Arg1, const String& Arg2) {
  return MessageTraduit(Cle, {Arg1, Arg2}, Arg1 + u" " + Arg2);
}

// The text telling that Nom names more than one entry of Dossier.
String TexteAmbigu(const String& Nom, const TDossier* Dossier) {
  return FormatMsg2(u"NomAmbigu", Nom, Dossier->Chemin);
}

// What lies below D, as AmbiguDossier: D's files, then each sub-folder's
// own name and what lies below it.
String AmbiguDessous(const TDossier* D) {
  if (D->Lien) return String();
  const TNomsPartages partage(D);
  for (const auto& f : D->Fichiers)
    if (partage(f->NomOctets)) return TexteAmbigu(f->Nom, D);
  for (const auto& c : D->SousDossiers) {
    if (partage(NomOctets(c.get()))) return TexteAmbigu(c->Nom, D);
    if (String texte = AmbiguDessous(c.get()); !texte.empty()) return texte;
  }
  return String();
}

// For a folder deletion: the first name it would send that another entry
// of the same folder shares (D's among its siblings, then what lies below
// D), as TexteAmbigu; empty when there is none.
String AmbiguDossier(const TDossier* D) {
  if (D->Pere && TNomsPartages(D->Pere)(NomOctets(D))) return TexteAmbigu(D->Nom, D->Pere);
  return AmbiguDessous(D);
}

String AmbiguFichiers(const TDossier* D, const std::vector<TFichier*>& Fichiers) {
  const TNomsPartages partage(D);
  for (const TFichier* f : Fichiers)
    if (partage(f->NomOctets)) return TexteAmbigu(f->Nom, D);
  return String();
}

// Refuses a deletion whose names are ambiguous: panel 3 and the log say
// why; the report carries it for the window's box.
void RefuseAmbigu(TScanSession& S, const String& Texte, TRapportSuppression& R) {
  R.Issue = TIssueSuppression::Ambigue;
  R.Reponse = Texte;
  S.Sink().StatusText(Panneau::Progression, TexteErreur(Texte));
  S.Sink().LogError(Texte);
}

// Panel 3 says how the deletion ended. When the server refused, what and
// why, as it does when a scan cannot start (the entry stays on screen, and
// the reply alone, in the log pane, is easily missed); a deletion stopped by
// the user says so, with how many entries went; one that went through says
// where and how many (Bilan), rather than leaving the panel empty.
void FinCommune(TScanSession& S, const String& Refus) {
  S.Sink().DeletionDone();
  S.Sink().StatusText(Panneau::Progression, TexteErreur(Refus));
}

// A failure of the program itself, told apart from a lost connection.
String TexteErreurProgramme(const TRapportSuppression& R) {
  return TexteErreur(FormatMsg(u"SupprErreurProgramme", R.Reponse));
}

void FinCommune(TScanSession& S, const TRapportSuppression& R, const String& Bilan) {
  if (R.Issue == TIssueSuppression::Arretee) {
    S.Sink().DeletionDone();
    S.Sink().StatusText(Panneau::Progression, FormatMsg(u"SupprArretee", IntToStr(R.Supprimes)));
  } else if (R.Issue == TIssueSuppression::EchecProgramme) {
    S.Sink().DeletionDone();
    S.Sink().StatusText(Panneau::Progression, TexteErreurProgramme(R));
  } else if (R.Issue != TIssueSuppression::EchecConnexion || !R.Refus.empty()) {
    if (R.Refus.empty()) {
      S.Sink().DeletionDone();
      S.Sink().StatusText(Panneau::Progression, Bilan);
    } else {
      FinCommune(S, R.Refus.back());
    }
  } else if (!R.Reponse.empty()) {
    FinCommune(S, R.Reponse);
  } else {
    S.Sink().DeletionDone();
    S.Sink().StatusText(Panneau::Progression, AppMsg(u"Erreur"));
  }
}

// The first command of a deletion, "CWD <Octets>". The control connection
// has lain idle since the scan, and servers close idle sessions (NAT boxes
// forget them without a word): one found closed, answering 421, or silent
// for DelaiSondeMs is logged in again once, and the CWD sent again. False
// when it failed: R says why (EchecCwd or EchecConnexion), or that the
// user's stop (Arret) ended it, whatever ended its wait (Arretee): then
// nothing more is sent, no log-in either.
bool PremierCwd(TScanSession& S, const AnsiString& Octets, const String& Chemin, TRapportSuppression& R,
                const std::function<bool(String&, const String&)>& Reconnecte, const std::function<bool()>& Arret) {
  TFTPSend& ftp = S.FTP();
  auto arretee = [&] {
    if (!Arret()) return false;
    R.Issue = TIssueSuppression::Arretee;
    return true;
  };
  auto echec = [&](bool Connexion, const String& Raison) {
    R.Issue = Connexion ? TIssueSuppression::EchecConnexion : TIssueSuppression::EchecCwd;
    R.Reponse = Raison;
    if (!Connexion) R.Refus.push_back(u"CWD " + Chemin + u": " + Raison);
    return false;
  };
  const TTCPBlockSocket* sock = ftp.Sock();
  if (sock && sock->Socket() != INVALID_SOCKET_HANDLE) {
    bool fait;
    {
      TDelaiCourt delai(ftp, S.DelaiSondeMs);
      fait = ftp.ChangeWorkingDirRaw(Octets);
    }
    if (fait) return true;
    if (arretee()) return false;
    if (!ConnexionTombee(ftp)) return echec(false, ReponseServeur(ftp));
  }
  if (arretee()) return false;
  // The CWD got no reply (or a closing one): the log says so before the
  // new log-in's greeting.
  String raison;
  if (!Reconnecte(raison, u"CWD " + Chemin + u": " + ReponseServeur(ftp))) return !arretee() && echec(true, raison);
  if (ftp.ChangeWorkingDirRaw(Octets)) return true;
  if (arretee()) return false;
  if (ConnexionTombee(ftp)) {
    R.Refus.push_back(u"CWD " + Chemin + u": " + ReponseServeur(ftp));
    return echec(true, ReponseServeur(ftp));
  }
  return echec(false, ReponseServeur(ftp));
}

}  // namespace

// ---------------------------------------------------------------- worker

// What a deletion removes, copied from the model on the user-interface
// thread before the worker starts: the worker reads nothing of the model
// and hands each removal back (the pointers only go back, never read).
struct TFichierASupprimer {
  TFichier* Fichier = nullptr;
  String Nom;
  AnsiString Octets;
};

struct TDossierASupprimer {
  TDossier* Dossier = nullptr;
  String Nom;
  String Chemin;
  AnsiString Octets;
  bool Lien = false;
  std::vector<TFichierASupprimer> Fichiers;
  std::vector<TDossierASupprimer> Enfants;
};

namespace {

// The entries a plan names: its files, its folders (itself included) and
// what lies below them.
int Entrees(const TDossierASupprimer& D, bool AvecDossier) {
  int n = static_cast<int>(D.Fichiers.size()) + (AvecDossier ? 1 : 0);
  for (const TDossierASupprimer& c : D.Enfants) n += Entrees(c, true);
  return n;
}

TDossierASupprimer Plan(TDossier* D, bool AvecContenu, const std::vector<TFichier*>& Fichiers = {}) {
  TDossierASupprimer p{D, D->Nom, D->Chemin, D->CheminOctets, D->Lien, {}, {}};
  if (AvecContenu && !D->Lien) {
    for (const auto& f : D->Fichiers) p.Fichiers.push_back({f.get(), f->Nom, f->NomOctets});
    for (const auto& c : D->SousDossiers) p.Enfants.push_back(Plan(c.get(), true));
  } else {
    std::unordered_set<const TFichier*> deja;
    deja.reserve(Fichiers.size());
    for (TFichier* f : Fichiers)
      if (deja.insert(f).second) p.Fichiers.push_back({f, f->Nom, f->NomOctets});  // listed twice: once
  }
  return p;
}

}  // namespace

// One deletion on its worker: the folder branch (its contents first,
// depth-first, then the folder) or the file branch (the files of one
// folder). Every command is sent here; every model change, panel-3 text
// and the end are handed over to the user-interface thread, in order. A
// cancel (Terminate) is taken before each command.
class ThreadSuppression : public TTravailSession {
public:
  ThreadSuppression(TScanSession& Session, TDossierASupprimer Plan, bool Dossier, TFinSuppression Fin)
      : TTravailSession(Session), FPlan(std::move(Plan)), FDossier(Dossier), FFin(std::move(Fin)) {}

protected:
  void Execute() override {
    try {
      TScanSession& s = FSession;
      // A link is removed from its folder: the first CWD goes there.
      const bool lien = FDossier && FPlan.Lien;
      const AnsiString premier = lien ? ParentOctets() : FPlan.Octets;
      const String premierChemin = lien ? ParentChemin() : FPlan.Chemin;
      if (Arret()) return;
      auto reconnecte = [this](String& Raison, const String& Pourquoi) {
        return FSession.ReconnecteDuTravail(Raison, Pourquoi);
      };
      if (!PremierCwd(s, premier, premierChemin, FRapport, reconnecte, [this] { return Arret(); })) {
        FEchecPremier = true;
        FArretee = FRapport.Issue == TIssueSuppression::Arretee;
        return;
      }
      if (FDossier)
        Supprime(FPlan, !lien);
      else
        SupprimeFichiers(FPlan);
    } catch (const Exception& e) {
      // Raised by the program (the window's queued work failed, and the
      // next hand-over says so), not by the connection: the client answers
      // a lost connection with false.
      FRapport.Reponse = e.Message();
      FPanne = true;
    } catch (const std::exception& e) {
      FRapport.Reponse = UTF8ToUTF16(e.what());
      FPanne = true;
    } catch (...) {
      FRapport.Reponse = u"unknown error";
      FPanne = true;
    }
  }

  void Termine() override {
    TScanSession& s = FSession;
    TRapportSuppression& r = FRapport;
    if (String echec; s.RemiseEchouee(echec) && !FPerdue && !FPanne) {
      // The window failed on the last removals, after the last command.
      r.Reponse = echec;
      FPanne = true;
    }
    s.SetTailleTotale(s.Modele().Total());
    // The server dropped the connection under the deletion: told as a scan
    // tells it (panel 0, nothing more offered on it until the next Connect).
    const bool perdue = FPerdue && !FArretee && !FPanne;
    if (perdue) s.ConnexionPerdue();
    if (!FEchecPremier || FArretee || FPanne) {
      r.Issue = FArretee          ? TIssueSuppression::Arretee
                : FPanne          ? TIssueSuppression::EchecProgramme
                : FPerdue         ? TIssueSuppression::EchecConnexion
                : r.Refus.empty() ? TIssueSuppression::Faite
                : r.Supprimes > 0 ? TIssueSuppression::Partielle
                                  : TIssueSuppression::Refusee;
    }
    r.Chemin = FPlan.Chemin;
    r.Restants = std::max(0, Entrees(FPlan, FDossier) - r.Supprimes - (r.Inconnu.empty() ? 0 : 1));
    const String bilan =
        r.Issue != TIssueSuppression::Arretee ? FormatMsg2(u"SupprBilan", FPlan.Chemin, IntToStr(r.Supprimes))
        : r.Inconnu.empty()
            ? FormatMsg2(u"SupprBilanArret", FPlan.Chemin, IntToStr(r.Supprimes))
            // The server may still carry out the removal it was never heard
            // answering: the line names it rather than count it either way.
            : MessageTraduit(u"SupprBilanArretInconnu", {FPlan.Chemin, IntToStr(r.Supprimes), r.Inconnu},
                             FPlan.Chemin + u" " + IntToStr(r.Supprimes) + u" " + r.Inconnu);
    FinCommune(s, r, bilan);
    // The log keeps where and how much went, also after panel 3 moved on:
    // a note when all went as asked or the user stopped it, an error, in
    // the errors' colour, when something was refused or failed.
    if (r.Issue == TIssueSuppression::EchecProgramme) s.Sink().LogError(TexteErreurProgramme(r));
    // Why the connection failed (the command and the socket's error, or why
    // the log-in again failed): the dialogue alone does not say it.
    if (r.Issue == TIssueSuppression::EchecConnexion) s.Sink().LogError(TexteErreur(perdue ? FPerte : r.Reponse));
    if (r.Issue == TIssueSuppression::Faite || r.Issue == TIssueSuppression::Arretee)
      s.Sink().LogText(bilan);
    else
      s.Sink().LogError(bilan);
    if (FFin) FFin(r);
  }

private:
  // Taken before each command; once seen, nothing more is sent.
  bool Arret() {
    if (Arrete()) FArretee = true;
    return FArretee;
  }

  AnsiString ParentOctets() const {
    const AnsiString& o = FPlan.Octets;
    const std::size_t i = o.rfind('/');
    return i == AnsiString::npos || i == 0 ? AnsiString("/") : o.substr(0, i);
  }
  String ParentChemin() const {
    const String& c = FPlan.Chemin;
    const std::size_t i = c.rfind(u'/');
    return i == String::npos || i == 0 ? String(u"/") : c.substr(0, i);
  }

  // Composed on the user-interface thread, where the tables live.
  void Progression(const String& Cle, const String& Nom) { TextePlusTard(Panneau::Progression, Cle, Nom); }

  // DELE of one file (the connection stands in its folder); true when it
  // went.
  bool SupprimeFichier(const TFichierASupprimer& F) {
    if (FPerdue || Arret()) return false;
    Progression(u"DelFile", F.Nom);
    if (!FFTP().DeleteFileRaw(F.Octets)) {
      Refuse(F.Nom, u"DELE " + F.Nom, true);
      return false;
    }
    RetirePlusTard(F.Fichier);
    ++FRapport.Supprimes;
    return true;
  }

  void SupprimeFichiers(const TDossierASupprimer& D) {
    for (const TFichierASupprimer& f : D.Fichiers) {
      SupprimeFichier(f);
      if (FPerdue || FArretee) return;
    }
  }

  // Removes what the plan holds of D, then D itself; true when D went. The
  // connection already stands in D when Entre.
  bool Supprime(const TDossierASupprimer& D, bool Entre) {
    if (FPerdue || Arret()) return false;
    if (D.Lien) return SupprimeLien(D);
    Progression(u"DelFolder", D.Nom);
    if (!Entre) {
      if (Arret()) return false;
      if (!FFTP().ChangeWorkingDirRaw(D.Octets)) {
        Refuse(u"CWD " + D.Chemin, u"CWD " + D.Chemin, false);
        return false;
      }
    }
    bool vide = true;
    for (const TFichierASupprimer& f : D.Fichiers) {
      vide = SupprimeFichier(f) && vide;
      if (FPerdue || FArretee) return false;
    }
    for (const TDossierASupprimer& c : D.Enfants) {
      vide = Supprime(c, false) && vide;
      if (FPerdue || FArretee) return false;
    }
    // What stayed would have the RMD refused: it is not sent.
    if (!vide || Arret()) return false;
    Progression(u"DelFolder", D.Nom);
    if (!FFTP().DeleteDirRaw(D.Octets)) {
      Refuse(D.Nom, u"RMD " + D.Chemin, true);
      return false;
    }
    Retire(D.Dossier);
    return true;
  }

  // A link goes as an entry of its folder, by its path; it is never entered.
  bool SupprimeLien(const TDossierASupprimer& D) {
    Progression(u"DelFolder", D.Nom);
    if (Arret()) return false;
    if (!FFTP().DeleteFileRaw(D.Octets)) {
      Refuse(D.Nom, u"DELE " + D.Chemin, true);
      return false;
    }
    Retire(D.Dossier);
    return true;
  }

  void Retire(TDossier* D) {
    RemetPlusTard([this, D] {
      FSession.Sink().FolderRemoving(D);
      FSession.Modele().SupprimeDossier(D);
    });
    ++FRapport.Supprimes;
  }

  // Quoi names the entry in the report; Commande is the command that
  // failed, Entree whether it removes an entry (DELE, RMD).
  void Refuse(const String& Quoi, const String& Commande, bool Entree) {
    if (ConnexionTombee(FFTP()) && Arret()) {
      // The user's stop, whatever ended the wait: no refusal, no loss. A
      // removal sent and never answered may still be carried out.
      if (Entree && FFTP().ReplyOwed()) FRapport.Inconnu = Quoi;
      return;
    }
    FRapport.Reponse = ReponseServeur(FFTP());
    FRapport.Refus.push_back(Quoi + u": " + FRapport.Reponse);
    if (!ConnexionTombee(FFTP())) return;
    FPerdue = true;
    FPerte = Commande + u": " + FRapport.Reponse;
  }

  TFTPSend& FFTP() { return FSession.FTP(); }

  TDossierASupprimer FPlan;
  bool FDossier;
  TFinSuppression FFin;
  TRapportSuppression FRapport;
  bool FPerdue = false;  // the connection was lost
  String FPerte;         // the command it was lost under, and why
  bool FPanne = false;   // the program failed (an exception)
  bool FArretee = false;
  bool FEchecPremier = false;
};

// ---------------------------------------------------------------- entry points

bool PeutSupprimerDossier(const TScanSession& Session, const TDossier* Dossier) {
  return Libre(Session) && DansModele(Session, Dossier) && Dossier->Pere;
}

bool PeutSupprimerFichiers(const TScanSession& Session, std::size_t NbFichiers) {
  return Libre(Session) && NbFichiers > 0;
}

TRapportSuppression LanceSuppressionDossier(TScanSession& Session, TDossier* Dossier, const TConfirmation& Confirme,
                                            TFinSuppression Fin) {
  TRapportSuppression r;
  if (!PeutSupprimerDossier(Session, Dossier)) return r;
  if (const String ambigu = AmbiguDossier(Dossier); !ambigu.empty()) {
    RefuseAmbigu(Session, ambigu, r);
    return r;
  }
  const String nom = Dossier->Nom;
  const UInt64 generation = Session.Modele().Generation();
  // A link goes alone (one DELE of the link); what it leads to stays, and
  // the question says so, calling it a folder only when it is one.
  const Char* question = !Dossier->Lien                                ? u"ConfirmDelFolder"
                         : Dossier->Etat == TEtatDossier::PasUnDossier ? u"ConfirmDelLienPasUnDossier"
                                                                       : u"ConfirmDelLien";
  if (!Confirme || !Confirme(FormatMsg(question, nom))) {
    r.Issue = TIssueSuppression::Abandonnee;
    return r;
  }
  // The box ran a message loop: a scan may have started (and replaced the
  // model) meanwhile; then Dossier must not even be looked at.
  if (Session.Modele().Generation() != generation || !PeutSupprimerDossier(Session, Dossier)) return r;
  // The worker's hand-overs wait for this thread: the sink hears these two
  // before anything of the worker.
  if (!Session.LanceTravail(std::make_unique<ThreadSuppression>(Session, Plan(Dossier, true), true, std::move(Fin))))
    return r;
  Session.Sink().DeletionStarted();
  Session.Sink().StatusText(Panneau::Progression, FormatMsg(u"DelFolder", nom));
  r.Issue = TIssueSuppression::EnCours;
  return r;
}

TRapportSuppression LanceSuppressionFichiers(TScanSession& Session, TDossier* Dossier,
                                             const std::vector<TFichier*>& Fichiers, const TConfirmation& Confirme,
                                             TFinSuppression Fin) {
  TRapportSuppression r;
  auto valide = [&] {
    if (!PeutSupprimerFichiers(Session, Fichiers.size()) || !DansModele(Session, Dossier)) return false;
    if (Dossier->CheminOctets.empty()) return false;  // never an empty CWD
    return FichiersDe(Dossier, Fichiers);
  };
  if (!valide()) return r;
  if (const String ambigu = AmbiguFichiers(Dossier, Fichiers); !ambigu.empty()) {
    RefuseAmbigu(Session, ambigu, r);
    return r;
  }
  const UInt64 generation = Session.Modele().Generation();
  const String question = Fichiers.size() == 1 ? FormatMsg(u"ConfirmDelFile", Fichiers[0]->Nom)
                                               : FormatMsg(u"ConfirmDelFiles", IntToStr(Fichiers.size()));
  if (!Confirme || !Confirme(question)) {
    r.Issue = TIssueSuppression::Abandonnee;
    return r;
  }
  if (Session.Modele().Generation() != generation || !valide()) return r;
  if (!Session.LanceTravail(
          std::make_unique<ThreadSuppression>(Session, Plan(Dossier, false, Fichiers), false, std::move(Fin))))
    return r;
  Session.Sink().DeletionStarted();
  r.Issue = TIssueSuppression::EnCours;
  return r;
}

namespace {

// Starts a deletion and waits for its end, serving the worker's hand-overs.
template <class Lance>
TRapportSuppression Attend(TScanSession& Session, Lance&& L) {
  bool fini = false;
  TRapportSuppression fin;
  TRapportSuppression r = L([&](const TRapportSuppression& R) {
    fin = R;
    fini = true;
  });
  if (r.Issue != TIssueSuppression::EnCours) return r;
  Session.Dispatcher().WaitServingSends([&] { return fini || !Session.SuppressionEnCours(); });
  return fin;
}

}  // namespace

TRapportSuppression SupprimeDossier(TScanSession& Session, TDossier* Dossier, const TConfirmation& Confirme) {
  return Attend(Session, [&](TFinSuppression Fin) {
    return LanceSuppressionDossier(Session, Dossier, Confirme, std::move(Fin));
  });
}

TRapportSuppression SupprimeFichiers(TScanSession& Session, TDossier* Dossier, const std::vector<TFichier*>& Fichiers,
                                     const TConfirmation& Confirme) {
  return Attend(Session, [&](TFinSuppression Fin) {
    return LanceSuppressionFichiers(Session, Dossier, Fichiers, Confirme, std::move(Fin));
  });
}
