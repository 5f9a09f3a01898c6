#pragma once
// What the program does outside its own windows: opening a web page or a
// document in the shell, starting another program, and asking the user in a
// message box. One replaceable service, so that tests never start a browser
// or FileZilla and can answer the boxes themselves.
#include <functional>

#include "rtl/Types.h"
#include "rtl/Win32.h"

class IInteractions {
public:
  virtual ~IInteractions() = default;
  // ShellExecute with the "open" verb, no parameters, no directory, shown
  // normally; Owner may be nullptr. True when the shell took it.
  virtual bool OpenDocument(HWND Owner, const String& Target) = 0;
  // Starts a program: CommandLine holds the quoted program file and its
  // arguments (no separate application name, no inherited handles, a new
  // console, normal priority, shown without activation). On failure
  // ErrorText receives the system's reason.
  virtual bool StartProcess(const String& CommandLine, String& ErrorText) = 0;
  // A modal message box (MB_* flags); answers the button chosen (ID*).
  virtual int MessageBox(HWND Owner, const String& Text, const String& Caption, UINT Flags) = 0;
  // The same box, whose text follows Text while it is shown (a count that
  // goes on changing meanwhile). Without a way to change a shown box: a
  // box of Text's first value.
  virtual int MessageBoxLive(HWND Owner, const std::function<String()>& Text, const String& Caption, UINT Flags) {
    return MessageBox(Owner, Text(), Caption, Flags);
  }
  // A MessageBoxLive box being shown takes its text's value now. Its own
  // timer's messages come only when no other message waits, which a busy
  // window may not leave: the window calls this as its count changes.
  virtual void RefreshLive() {}
};

// The system's service, whichever one is in use.
IInteractions& SystemInteractions();

// The service in use: the system's unless a test replaced it.
IInteractions& Interactions();
// Installs Service (nullptr restores the system's) and returns the previous
// replacement (nullptr when the system's was in use). Not owned.
IInteractions* SetInteractions(IInteractions* Service);
