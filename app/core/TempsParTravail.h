#pragma once
// Where the window's thread spends its time, per kind of work, for the speed
// figures: each kind gets only its own time (a kind started inside another
// stops the other's count until it ends). Two clock reads per change of
// kind, so it stays on.
#include <array>
#include <chrono>
#include <cstddef>

enum class TTravailFenetre : std::size_t {
  Aucun,      // outside any measured work
  Remises,    // the worker's hand-overs applied to the model and the lists
  Journal,    // the log pane's lines
  Arbre,      // the folder tree shown again (its painting)
  Statut,     // the status bar
  Fichiers,   // the file list of the selected folder
  Graphique,  // the pie and the usage bar
  Nombre
};

class TTempsParTravail {
public:
  using THorloge = std::chrono::steady_clock;

  // Milliseconds spent on Travail, nested kinds left out.
  double Ms(TTravailFenetre Travail) const { return FMs[static_cast<std::size_t>(Travail)]; }

  // Counts the time of one kind of work until it goes out of scope, then
  // goes back to the kind it interrupted.
  class TPortee {
  public:
    TPortee(TTempsParTravail& Temps, TTravailFenetre Travail) : FTemps(Temps), FAvant(Temps.Bascule(Travail)) {}
    ~TPortee() { FTemps.Bascule(FAvant); }
    TPortee(const TPortee&) = delete;
    TPortee& operator=(const TPortee&) = delete;

  private:
    TTempsParTravail& FTemps;
    TTravailFenetre FAvant;
  };

  // The time so far goes to the current kind; Travail becomes current.
  // Returns the kind it replaced. Now: for tests, the clock's reading.
  TTravailFenetre Bascule(TTravailFenetre Travail, THorloge::time_point Now = THorloge::now()) {
    if (FCourant != TTravailFenetre::Aucun)
      FMs[static_cast<std::size_t>(FCourant)] += std::chrono::duration<double, std::milli>(Now - FDepuis).count();
    const TTravailFenetre avant = FCourant;
    FCourant = Travail;
    FDepuis = Now;
    return avant;
  }

private:
  std::array<double, static_cast<std::size_t>(TTravailFenetre::Nombre)> FMs{};
  TTravailFenetre FCourant = TTravailFenetre::Aucun;
  THorloge::time_point FDepuis{};
};
