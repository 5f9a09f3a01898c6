/*
 * Builds and edits the scan tree. Each folder owns its sub-folders and files, and sizes are kept
 * as byte sums. Adding a file pushes its bytes to every ancestor at once, and removing one
 * subtracts them through ChangeContenu, so totals never need recomputing. Walks over the whole
 * tree use explicit vectors instead of recursion. The model's generation counter changes each time
 * the model is replaced.
 */
#include "app/core/Dossiers.h"

#include <algorithm>
#include <unordered_set>

#include "net/netutil.h"
#include "rtl/Unicode.h"

// For example, 1536 bytes give 1 KiB, 1023 give 0, and -1 (size unknown) gives 0.
Int64 TailleKio(Int64 Octets) { return Octets > 0 ? Octets / 1024 : 0; }

Int64 TFichier::Taille() const { return TailleKio(Octets); }

TDossier::TDossier(TDossier* Parent) : Pere(Parent) {}

Int64 TDossier::Taille() const { return TailleKio(Octets); }
Int64 TDossier::Total() const { return TailleKio(OctetsTotal()); }

TDossier::~TDossier() {
  // Deep trees: free the children one level at a time instead of recursing
  // through the destructors, so that a very deep model cannot exhaust the
  // stack.
  std::vector<std::unique_ptr<TDossier>> pending = std::move(SousDossiers);
  while (!pending.empty()) {
    std::unique_ptr<TDossier> d = std::move(pending.back());
    pending.pop_back();
    for (auto& c : d->SousDossiers) pending.push_back(std::move(c));
    d->SousDossiers.clear();
  }
}

void TDossier::ChangeContenu(Int64 Octets) {
  // The walk starts at this folder itself. DelFile and SupprimeDossier call it on the parent of
  // the folder whose content shrank. Deleting a 3000-byte file two levels down lowers each
  // ancestor's OctetsSousDossier by 3000.
  for (TDossier* d = this; d; d = d->Pere) d->OctetsSousDossier -= Octets;
}

void TDossier::DelFile(TFichier* Fichier) {
  if (!Fichier) return;
  auto it = std::find_if(Fichiers.begin(), Fichiers.end(),
                         [Fichier](const std::unique_ptr<TFichier>& f) { return f.get() == Fichier; });
  if (it == Fichiers.end()) return;
  // Own bytes first, then the ancestors' below-sums, both before erase destroys the file together
  // with its Octets.
  Octets -= Fichier->Octets;
  if (Pere) Pere->ChangeContenu(Fichier->Octets);
  Fichiers.erase(it);
}

void TDossier::DelFiles(const std::vector<TFichier*>& Liste) {
  // A set, so a file named twice in Liste is matched and subtracted once.
  std::unordered_set<const TFichier*> retires(Liste.begin(), Liste.end());
  Int64 octets = 0;
  // One pass: removing a file at a time from the front of a large folder
  // moves the rest each time.
  auto garde = std::remove_if(Fichiers.begin(), Fichiers.end(), [&](const std::unique_ptr<TFichier>& f) {
    if (!retires.count(f.get())) return false;
    octets += f->Octets;
    return true;
  });
  // Nothing matched, so no sum changes.
  if (garde == Fichiers.end()) return;
  Fichiers.erase(garde, Fichiers.end());
  Octets -= octets;
  if (Pere) Pere->ChangeContenu(octets);
}

TFichier* TDossier::AjouteFichier(const String& Nom, Int64 Octets, TDateTime DateModif) {
  return AjouteFichier(Nom, UTF16ToUTF8(Nom), Octets, DateModif);
}

TFichier* TDossier::AjouteFichier(const String& Nom, const AnsiString& NomOctets, Int64 Octets, TDateTime DateModif) {
  auto f = std::make_unique<TFichier>();
  f->Nom = Nom;
  f->NomOctets = NomOctets;
  f->Dossier = this;
  // An unknown size (-1) is stored as 0, so it adds nothing to any total.
  f->Octets = Octets > 0 ? Octets : 0;
  f->DateModif = DateModif;
  this->Octets += f->Octets;
  // The walk starts at Pere, because this folder's own files count in Octets, not in its
  // OctetsSousDossier.
  for (TDossier* a = Pere; a; a = a->Pere) a->OctetsSousDossier += f->Octets;
  Fichiers.push_back(std::move(f));
  return Fichiers.back().get();
}

std::ptrdiff_t TDossier::IndexOf(const TDossier* Enfant) const {
  for (std::size_t i = 0; i < SousDossiers.size(); ++i)
    if (SousDossiers[i].get() == Enfant) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

Integer MarqueDossiersPartiels(TDossier* Racine) {
  if (!Racine) return 0;
  // Children before parents, without recursion (deep trees).
  std::vector<TDossier*> ordre{Racine};
  // Each folder is appended after its parent, so reading the list backwards settles every child
  // before the folder holding it.
  for (std::size_t i = 0; i < ordre.size(); ++i)
    for (const auto& c : ordre[i]->SousDossiers) ordre.push_back(c.get());
  Integer illisibles = 0;
  for (auto it = ordre.rbegin(); it != ordre.rend(); ++it) {
    TDossier* d = *it;
    // The flag is reset from the listing's own state, so a second call recomputes it rather than
    // keeping an old true.
    d->Partiel = d->ListeCoupee;
    for (const auto& c : d->SousDossiers) {
      if (c->Partiel || c->Etat == TEtatDossier::NonParcouru || c->Illisible()) d->Partiel = true;
      // Only children are counted, so Racine itself never is.
      if (c->Illisible()) ++illisibles;
    }
  }
  return illisibles;
}

void TModeleScan::Clear() {
  // The generation is bumped before the root goes, so pointers taken earlier no longer match it.
  ++FGeneration;
  FRacine.reset();
  FPrefixeRacine.clear();
  FPrefixeRacineOctets.clear();
}

TDossier* TModeleScan::CreeRacine(const String& Nom, const String& Chemin, const String& PrefixeEnfants) {
  TDossier* racine = CreeRacine(Nom, UTF16ToUTF8(Chemin), UTF16ToUTF8(PrefixeEnfants));
  // The byte overload decodes the UTF-8 back into text. These two lines then restore the exact
  // text given, so they must come after that call.
  racine->Chemin = Chemin;
  FPrefixeRacine = PrefixeEnfants;
  return racine;
}

TDossier* TModeleScan::CreeRacine(const String& Nom, const AnsiString& CheminOctets, const AnsiString& PrefixeOctets) {
  Clear();
  FRacine = std::make_unique<TDossier>(nullptr);
  FRacine->Nom = Nom;
  FRacine->CheminOctets = CheminOctets;
  FRacine->Chemin = DecodeWireText(CheminOctets);
  FPrefixeRacineOctets = PrefixeOctets;
  FPrefixeRacine = DecodeWireText(PrefixeOctets);
  return FRacine.get();
}

String TModeleScan::CheminEnfant(const TDossier* Pere, const String& Nom) const {
  const String& prefixe = (Pere && Pere->EstRacine()) ? FPrefixeRacine : Pere->Chemin;
  return prefixe + u"/" + Nom;
}

TDossier* TModeleScan::AjouteDossier(TDossier* Pere, const String& Nom) {
  return AjouteDossier(Pere, Nom, UTF16ToUTF8(Nom));
}

TDossier* TModeleScan::AjouteDossier(TDossier* Pere, const String& Nom, const AnsiString& NomOctets) {
  auto d = std::make_unique<TDossier>(Pere);
  d->Nom = Nom;
  d->Chemin = CheminEnfant(Pere, Nom);
  d->CheminOctets = ((Pere && Pere->EstRacine()) ? FPrefixeRacineOctets : Pere->CheminOctets) + "/" + NomOctets;
  Pere->SousDossiers.push_back(std::move(d));
  return Pere->SousDossiers.back().get();
}

bool TModeleScan::SupprimeDossier(TDossier* D) {
  if (!D || !D->Pere) return false;
  // Only folders still hanging from this model's root.
  TDossier* top = D;
  while (top->Pere) top = top->Pere;
  if (top != FRacine.get()) return false;
  TDossier* pere = D->Pere;
  const std::ptrdiff_t i = pere->IndexOf(D);
  if (i < 0) return false;
  // This comes before erase, because erasing destroys D and its bytes must be read first.
  pere->ChangeContenu(D->OctetsTotal());
  pere->SousDossiers.erase(pere->SousDossiers.begin() + i);
  return true;
}

std::size_t TModeleScan::NombreDossiers() const {
  if (!FRacine) return 0;
  std::size_t n = 0;
  // An explicit stack counts the root and every folder below it; the visiting order does not
  // matter for a count.
  std::vector<const TDossier*> pile{FRacine.get()};
  while (!pile.empty()) {
    const TDossier* d = pile.back();
    pile.pop_back();
    ++n;
    for (const auto& c : d->SousDossiers) pile.push_back(c.get());
  }
  return n;
}
