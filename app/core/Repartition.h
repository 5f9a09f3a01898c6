#pragma once
// How the main window's panes share its client area. The panes a user
// reads (the lists on the left, the log below) keep their share as the
// window grows or shrinks; the pie takes what is left. The shares are the
// form's own, taken at the first show, until the user moves a splitter.
#include "rtl/Types.h"

// The sizes that follow the shares: the left panel's width, the log's
// height, and the file list's height within the left panel.
struct TTaillesPanneaux {
  Integer Gauche = 0;
  Integer Log = 0;
  Integer Fichiers = 0;
  bool operator==(const TTaillesPanneaux&) const = default;
};

class TRepartition {
public:
  // The panes' present sizes in a client area of Largeur x Hauteur become
  // their shares (SplitLog: the log's splitter's height). Refused (false)
  // while the form is still being laid out: a pane of no size, or as large
  // as its container, is no share to keep.
  bool Retient(Integer Largeur, Integer Hauteur, Integer SplitLog, const TTaillesPanneaux& Tailles);
  // The sizes for a client area of Largeur x Hauteur; false when there is
  // nothing to do: no shares yet, an empty area, or the area they were last
  // applied to (a pane resized by its splitter keeps the size the user gave
  // it).
  bool Repartit(Integer Largeur, Integer Hauteur, Integer SplitLog, TTaillesPanneaux& Tailles);
  bool Connues() const { return FConnues; }

private:
  bool FConnues = false;
  double FGauche = 0, FLog = 0, FFichiers = 0;
  Integer FLargeur = 0, FHauteur = 0;  // the client area they were applied to
};
