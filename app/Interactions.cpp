/*
 * Carries out the program's shell, process and message-box requests with the Win32 API, from one
 * static instance that Interactions hands out unless SetInteractions installed another. A live box
 * works through a static pointer to a record on MessageBoxLive's stack and a thread timer. Each
 * tick, or a RefreshLive call, finds the box among this thread's windows by its dialog class and
 * caption, then replaces the text of the child that shows the last text set. Nested live boxes
 * save and restore the pointer.
 */
#include "app/Interactions.h"

#include <shellapi.h>

#include <string_view>
#include <utility>
#include <vector>

#include "rtl/SysUtils.h"
#include "rtl/Win32Handles.h"
#include "vcl/Forms.h"

namespace {

class TSystemInteractions : public IInteractions {
public:
  bool OpenDocument(HWND Owner, const String& Target) override {
    const HINSTANCE r = ::ShellExecuteW(Owner, L"open", WideCStr(Target), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteW answers a value above 32 on success and an error code of 32 or less on
    // failure.
    return reinterpret_cast<INT_PTR>(r) > 32;
  }

  bool StartProcess(const String& CommandLine, String& ErrorText) override {
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNOACTIVATE;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line: give it a copy.
    std::vector<wchar_t> line(CommandLine.begin(), CommandLine.end());
    // The copy also needs the terminating zero, which the range copy leaves out.
    line.push_back(0);
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS,
                          nullptr, nullptr, &si, &pi)) {
      // Read at once, before any other call can overwrite the thread's last error.
      ErrorText = SysErrorMessage(static_cast<Integer>(::GetLastError()));
      return false;
    }
    // We neither wait for the program nor watch it.
    const TKernelHandle thread(pi.hThread), process(pi.hProcess);
    return true;
  }

  int MessageBox(HWND Owner, const String& Text, const String& Caption, UINT Flags) override {
    return ::MessageBoxW(Owner, WideCStr(Text), WideCStr(Caption), Flags);
  }

  int MessageBoxLive(HWND Owner, const std::function<String()>& Text, const String& Caption, UINT Flags) override {
    TBoiteVivante boite{Text, Text(), Caption};
    // A live box opened from this box's loop stands in for it until it returns.
    TBoiteVivante* const avant = std::exchange(Vivante, &boite);
    // With no timer (SetTimer answers 0), the box only changes through RefreshLive.
    const UINT_PTR minuterie = ::SetTimer(nullptr, 0, PeriodeBoiteVivanteMs, &Actualise);
    // Montre is what ChangeTexte looks for, so the box starts with exactly that text.
    const int r = ::MessageBoxW(Owner, WideCStr(boite.Montre), WideCStr(Caption), Flags);
    if (minuterie) ::KillTimer(nullptr, minuterie);
    Vivante = avant;
    return r;
  }

  void RefreshLive() override { Actualise(nullptr, 0, 0, 0); }

private:
  static constexpr UINT PeriodeBoiteVivanteMs = 200;
  // The box being shown by MessageBoxLive on this (the user-interface)
  // thread, and the text it shows.
  struct TBoiteVivante {
    const std::function<String()>& Texte;
    String Montre;
    String Titre;
    HWND Fenetre = nullptr;
  };
  static inline TBoiteVivante* Vivante = nullptr;

  // The box is a dialog of this thread with the caption asked for; its text
  // is the static control that shows the text given.
  static BOOL CALLBACK TrouveBoite(HWND Fenetre, LPARAM) {
    wchar_t classe[16] = {};
    ::GetClassNameW(Fenetre, classe, 16);
    // "#32770" is the dialog box class; the caption tells this box from other dialogs of the
    // thread.
    if (std::wstring_view(classe) != L"#32770" || TexteFenetre(Fenetre) != Vivante->Titre) return TRUE;
    Vivante->Fenetre = Fenetre;
    return FALSE;
  }
  static BOOL CALLBACK ChangeTexte(HWND Enfant, LPARAM Nouveau) {
    if (TexteFenetre(Enfant) != Vivante->Montre) return TRUE;
    ::SetWindowTextW(Enfant, reinterpret_cast<const wchar_t*>(Nouveau));
    return FALSE;
  }
  static String TexteFenetre(HWND Fenetre) {
    // One more for the terminator; then cut to the count GetWindowTextW copied.
    String s(static_cast<std::size_t>(::GetWindowTextLengthW(Fenetre)) + 1, u'\0');
    s.resize(static_cast<std::size_t>(
        ::GetWindowTextW(Fenetre, reinterpret_cast<wchar_t*>(s.data()), static_cast<int>(s.size()))));
    return s;
  }
  static void CALLBACK Actualise(HWND, UINT, UINT_PTR, DWORD) {
    TBoiteVivante* b = Vivante;
    if (!b) return;
    // Looked for lazily, because the first tick may come before the box exists; a handle whose
    // window is gone is dropped and looked for again.
    if (!b->Fenetre || !::IsWindow(b->Fenetre)) {
      b->Fenetre = nullptr;
      ::EnumThreadWindows(::GetCurrentThreadId(), &TrouveBoite, 0);
      if (!b->Fenetre) return;
    }
    const String texte = b->Texte();
    // An unchanged text is not set again, so Montre still matches the control.
    if (texte == b->Montre) return;
    ::EnumChildWindows(b->Fenetre, &ChangeTexte, reinterpret_cast<LPARAM>(WideCStr(texte)));
    b->Montre = texte;
  }
};

TSystemInteractions& System() {
  static TSystemInteractions Instance;
  return Instance;
}

IInteractions* Replacement = nullptr;

}  // namespace

IInteractions& SystemInteractions() { return System(); }

// The cast gives both branches the same type.
IInteractions& Interactions() { return Replacement ? *Replacement : static_cast<IInteractions&>(System()); }

IInteractions* SetInteractions(IInteractions* Service) {
  IInteractions* previous = Replacement;
  Replacement = Service;
  return previous;
}
