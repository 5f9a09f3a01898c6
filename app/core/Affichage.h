#pragma once
// The pure display pieces the main window calls: the FTP log line with the password masked, FormatTaille, the pie
// slices of a folder with their colours, the allowed space, the free-space
// text and the usage percentage. Texts come through AppMsg (Messages.h).
#include <array>
#include <vector>

#include "app/core/Dossiers.h"
#include "rtl/FormatSettings.h"
#include "rtl/Types.h"
#include "rtl/UITypes.h"

// ---------------------------------------------------------------- FTP log pane

// A command as the log shows it: when its first five characters are exactly
// "PASS " the rest becomes as many "*"; anything else unchanged.
String MasqueCommande(const String& Commande);
// One line of the log pane: a line break (CR LF) first unless the pane is
// empty, the "Reponse" or "Commande" label, a tab and the (masked) text.
String LigneLog(bool Reponse, const String& Valeur, bool PaneVide);
// Replies green, commands navy.
TColor CouleurLigneLog(bool Reponse);
// The program's own lines among them: its notes (listing lines not
// understood, what a deletion came to) purple, its errors (a failed log-in,
// a scan ended by an error, a deletion refused) maroon.
inline constexpr TColor CouleurNoteLog = 0x800080;
inline constexpr TColor CouleurErreurLog = 0x000080;

// ---------------------------------------------------------------- sizes

// A KiB count as text: -1 gives ""; |v| <= 1024: "%.0n Kio"; |v| <= 1048576:
// "%n Mio" of v / 1024; otherwise "%n Gio" of v / 1048576. Separators from
// Settings (the process default in the second form).
String FormatTaille(Int64 Kio, const TFormatSettings& Settings);
String FormatTaille(Int64 Kio);
// A byte count in the same format, its KiB (bytes / 1024, not cut to a
// whole KiB) rounded only by the format: 96,000 bytes give "94 Kio".
String FormatOctets(Int64 Octets, const TFormatSettings& Settings);
String FormatOctets(Int64 Octets);

// ---------------------------------------------------------------- names

// A name as the lists show it: between double quotes when it begins or
// ends with a blank, so that "aaa.txt " and "aaa.txt" are told apart on
// screen (a trailing blank is otherwise invisible); unchanged otherwise.
String NomVisible(const String& Nom);

// ---------------------------------------------------------------- pie and usage

// The 14 slice colours, used in this order and then again from the first.
extern const std::array<TColor, 14> CouleursGraphique;

struct TPartGraphique {
  double Valeur = 0;  // KiB, from the exact bytes (not whole)
  String Legende;
  TColor Couleur = 0;
};

struct TGraphique {
  // "FolderOf", a blank, FormatOctets(total), a line break (CR LF), Chemin.
  // A partial total (TDossier::Partiel) reads "FolderOf ≥ total (Partiel)".
  // A folder whose contents are unknown (not reached by the walk, or a root
  // that could not be entered) has no slices and the title
  // "DossierNonParcouru" or "DossierIntrouvable", CR LF, Chemin; a link
  // that leads to no folder, "LienPasUnDossier", CR LF, Chemin.
  String Titre;
  std::vector<TPartGraphique> Parts;
};

// The nearest whole number to Total x 0.05, halves to the even neighbour.
Int64 SeuilGroupement(Int64 Total);

// RemplitGraphique for folder D: the free space (allowed minus TailleTotale,
// when EspaceLibre and it is above 0, "Libre"), D's own files ("Fichiers"),
// each sub-folder with a total above 0 ("Dossier", a blank, its name as
// NomVisible shows it), in tree order; with Grouper, shares below the threshold go into one
// "Grouped" slice at the end. Colours in CouleursGraphique's order.
TGraphique CalculeGraphique(const TDossier& D, Int64 TailleTotale, Int64 AutoriseKio, bool EspaceLibre, bool Grouper,
                            const TFormatSettings& Settings);

// The allowed space in KiB: Dispo x 1024, x 1024 again when the unit's item
// index is 1 or more ("Gio").
Int64 EspaceAutoriseKio(Int64 Dispo, Integer UniteIndex);
// Panel 2's text while a scan's result stands (TScanSession::ResultatEtabli):
// "Free" followed by FormatTaille(allowed - TailleTotale), a total of 0
// included (the whole allowance is free). From a partial total (Partiel)
// the free space is at most that: "≤ " before it.
String TexteEspaceLibre(Int64 TailleTotale, Int64 AutoriseKio, const TFormatSettings& Settings, bool Partiel = false);
// What comes before a total that is a lower bound, and before the free
// space computed from one.
inline constexpr const Char* PrefixePartiel = u"\u2265 ";
inline constexpr const Char* PrefixeAuPlus = u"\u2264 ";
// The usage bar's position: TailleTotale / allowed x 100 to the nearest
// whole number (halves to even), 0 when nothing is allowed. Not clamped:
// the bar keeps it within its range.
Int64 PourcentageOccupation(Int64 TailleTotale, Int64 AutoriseKio);
// The band of the chart's title, above the pie.
inline constexpr Integer HauteurTitreGraphique = 36;
// The pie's diameter for a chart of this size: min(width - 20, height - 80).
// With a legend of HauteurLegende pixels at the bottom of the chart, the
// pie leaves it its room below the title (5 pixels above the pie, between
// the pie and the legend, and under the legend), so that the legend hides
// no slice, but keeps at least half of the former size: a legend taller
// than that lies over the pie rather than leaving no pie at all.
Integer TaillePie(Integer Largeur, Integer Hauteur, Integer HauteurLegende = 0);
