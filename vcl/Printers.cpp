/*
 * Drives a Windows print job on a device context and exposes a canvas bound to it while printing.
 * BeginDoc starts the document and first page, NewPage ends one page and starts the next, and
 * EndDoc or Abort finish the job. FPrinting enforces that order. FOwnsDC is true only for a DC
 * made by SetPrinterName, so only that DC is deleted; a DC given to the constructor stays the
 * caller's.
 */
#include "vcl/Printers.h"

namespace {

void Raise(const char16_t* Message) { throw EPrinter(Message); }

}  // namespace

TPrinter::TPrinter() = default;

TPrinter::TPrinter(HDC DC) : FDC(DC) {}

TPrinter::~TPrinter() {
  if (FPrinting) {
    // A job left open is abandoned, not printed half-way.
    try {
      AbortDocument();
    } catch (...) {
      // A destructor may not throw, and the job is being dropped anyway.
    }
  }
  // The canvas is released before the DC can be deleted.
  Unbind();
  if (FOwnsDC && FDC) DeleteDC(FDC);
}

bool TPrinter::SetPrinterName(const String& Name) {
  if (FPrinting) Raise(u"Printing in progress");
  // A DC passed to the constructor is dropped without deletion. On failure FDC is null and false
  // is returned.
  if (FOwnsDC && FDC) DeleteDC(FDC);
  FDC = CreateDCW(L"WINSPOOL", WideCStr(Name), nullptr, nullptr);
  FOwnsDC = FDC != nullptr;
  return FDC != nullptr;
}

Integer TPrinter::PageWidth() const {
  HDC DC = DeviceContext();
  return DC ? GetDeviceCaps(DC, HORZRES) : 0;
}

Integer TPrinter::PageHeight() const {
  HDC DC = DeviceContext();
  return DC ? GetDeviceCaps(DC, VERTRES) : 0;
}

Integer TPrinter::PixelsPerInch() const {
  HDC DC = DeviceContext();
  const Integer Result = DC ? GetDeviceCaps(DC, LOGPIXELSY) : 0;
  // Falls back to 96 when there is no DC or the device reports no resolution.
  return Result > 0 ? Result : 96;
}

void TPrinter::Bind() { FCanvas.SetHandle(DeviceContext()); }

void TPrinter::Unbind() { FCanvas.SetHandle(nullptr); }

void TPrinter::BeginDoc() {
  if (FPrinting) Raise(u"Printing in progress");
  // A failure here throws before FPrinting is set, so there is nothing to abort.
  StartDocument();
  FPrinting = true;
  FPageNumber = 1;
  try {
    StartPage();
    Bind();
  } catch (...) {
    FPrinting = false;
    AbortDocument();
    throw;
  }
}

void TPrinter::NewPage() {
  if (!FPrinting) Raise(u"Printer is not currently printing");
  // The canvas is detached between EndPage and StartPage. FPageNumber counts from 1.
  Unbind();
  EndPage();
  StartPage();
  ++FPageNumber;
  Bind();
}

void TPrinter::EndDoc() {
  if (!FPrinting) Raise(u"Printer is not currently printing");
  Unbind();
  // Cleared before EndPage so that a failure leaves the printer idle instead of still printing.
  FPrinting = false;
  try {
    EndPage();
  } catch (...) {
    // The last page failed: the job is abandoned, not left open.
    AbortDocument();
    throw;
  }
  EndDocument();
}

void TPrinter::Abort() {
  // Unlike EndDoc, calling this when idle does nothing.
  if (!FPrinting) return;
  Unbind();
  FPrinting = false;
  AbortDocument();
}

void TPrinter::StartDocument() {
  // The page and end functions assume this check passed in BeginDoc. FTitle becomes the document
  // name.
  if (!FDC) Raise(u"There is no default printer currently selected");
  DOCINFOW Info{};
  Info.cbSize = sizeof(Info);
  Info.lpszDocName = WideCStr(FTitle);
  if (StartDocW(FDC, &Info) <= 0) Raise(u"Printing failed");
}

void TPrinter::StartPage() {
  if (::StartPage(FDC) <= 0) Raise(u"Printing failed");
}

void TPrinter::EndPage() {
  if (::EndPage(FDC) <= 0) Raise(u"Printing failed");
}

void TPrinter::EndDocument() {
  if (::EndDoc(FDC) <= 0) Raise(u"Printing failed");
}

void TPrinter::AbortDocument() {
  if (FDC) ::AbortDoc(FDC);
}
