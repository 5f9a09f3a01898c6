/*
 * Path arithmetic on plain text, with no server asked. Normalising splits on '/', drops empty and
 * '.' pieces, and lets each '..' cancel the piece before it. The link target and ancestor checks
 * normalise first. They then compare whole components by prefix plus a '/' boundary.
 */
#include "app/core/CheminsScan.h"

#include <utility>

AnsiString DossierLoginLu(const AnsiString& Pwd) { return !Pwd.empty() && Pwd[0] == '/' ? Pwd : AnsiString("/"); }

AnsiString CheminDepart(const AnsiString& DossierLogin, const AnsiString& Depart) {
  if (Depart.empty() || Depart[0] == '/') return Depart;
  AnsiString base = DossierLogin.empty() ? AnsiString("/") : DossierLogin;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // Trailing slashes were stripped above, and a base of "/" would otherwise give "//x".
  return base == "/" ? "/" + Depart : base + "/" + Depart;
}

namespace {

template <class S>
S NormaliseCheminDe(const S& Chemin) {
  using C = typename S::value_type;
  const C slash = C('/');
  const bool absolu = Chemin.empty() || Chemin[0] == slash;
  std::vector<S> parts;
  std::size_t i = 0;
  // The loop runs through the end inclusive so that the last piece is seen, even when it is empty
  // after a trailing '/'. j then equals the size, and i moves past it.
  while (i <= Chemin.size()) {
    std::size_t j = Chemin.find(slash, i);
    if (j == S::npos) j = Chemin.size();
    S part = Chemin.substr(i, j - i);
    const bool point = part.size() == 1 && part[0] == C('.');
    const bool pointPoint = part.size() == 2 && part[0] == C('.') && part[1] == C('.');
    if (part.empty() || point) {
      // nothing
    } else if (pointPoint) {
      // With no pieces kept, last is the '..' itself, so lastUp holds and nothing is popped.
      const S& last = parts.empty() ? part : parts.back();
      const bool lastUp = last.size() == 2 && last[0] == C('.') && last[1] == C('.');
      if (!parts.empty() && !lastUp) {
        parts.pop_back();
      } else if (!absolu) {
        parts.push_back(part);
      }
    } else {
      parts.push_back(std::move(part));
    }
    i = j + 1;
  }
  S out;
  for (const S& p : parts) {
    if (!out.empty() || absolu) out += slash;
    out += p;
  }
  if (out.empty() && absolu) out += slash;
  return out;
}

}  // namespace

String NormaliseChemin(const String& Chemin) { return NormaliseCheminDe(Chemin); }
AnsiString NormaliseChemin(const AnsiString& Chemin) { return NormaliseCheminDe(Chemin); }

AnsiString CheminCible(const AnsiString& Dossier, const AnsiString& Cible) {
  if (!Cible.empty() && Cible[0] == '/') return NormaliseChemin(Cible);
  return NormaliseChemin((Dossier.empty() ? AnsiString("/") : Dossier) + "/" + Cible);
}

bool CibleDansAncetres(const std::vector<AnsiString>& Reels, const AnsiString& Cible) {
  if (Cible.empty() || Cible[0] != '/') return false;
  for (const AnsiString& reel : Reels) {
    if (reel == Cible || Cible == "/") return true;
    // The '/' boundary keeps "/ab/c" from counting as a folder below "/a".
    if (reel.size() > Cible.size() && reel.compare(0, Cible.size(), Cible) == 0 && reel[Cible.size()] == '/')
      return true;
  }
  return false;
}

bool LienVersAncetre(const String& Dossier, const String& Cible) {
  if (Cible.empty()) return false;
  const String dossier = NormaliseChemin(Dossier.empty() ? String(u"/") : Dossier);
  const String cible = NormaliseChemin(Cible[0] == u'/' ? Cible : dossier + u"/" + Cible);
  if (cible.empty() || cible[0] != u'/') return false;
  if (cible == u"/" || cible == dossier) return true;
  return dossier.size() > cible.size() && dossier.compare(0, cible.size(), cible) == 0 && dossier[cible.size()] == u'/';
}
