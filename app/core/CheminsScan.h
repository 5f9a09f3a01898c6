#pragma once
// The paths of the walk, pure text work on the server's paths (exposed for
// tests): normalising, a link's target, whether a link leads back to a
// folder being walked, where a start folder lies.
#include <vector>

#include "rtl/Types.h"

// "/a//b/./c/../" -> "/a/b"; "" and "/" -> "/". Relative paths keep no
// leading "/" ("a/../b" -> "b").
String NormaliseChemin(const String& Chemin);
AnsiString NormaliseChemin(const AnsiString& Chemin);
// The real path a link listed in the folder Dossier (a real path) leads
// to: Cible itself when absolute, else Cible from Dossier; normalised.
AnsiString CheminCible(const AnsiString& Dossier, const AnsiString& Cible);
// Whether entering the real path Cible would walk a folder being walked
// again: Cible is one of Reels, or a folder above one of them.
bool CibleDansAncetres(const std::vector<AnsiString>& Reels, const AnsiString& Cible);
// Whether a link listed in the folder Dossier (a server path) with the
// target Cible leads to Dossier itself or to one of its ancestors.
bool LienVersAncetre(const String& Dossier, const String& Cible);
// The login folder a reply to PWD names: the path itself when absolute,
// else "/" (PWD refused, or a path the server does not anchor).
AnsiString DossierLoginLu(const AnsiString& Pwd);
// The path a start folder names: itself with a leading "/", else below the
// login folder (bytes).
AnsiString CheminDepart(const AnsiString& DossierLogin, const AnsiString& Depart);
