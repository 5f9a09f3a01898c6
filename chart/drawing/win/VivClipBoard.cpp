/*
 * Moves text, RTF, HTML, pictures and raw byte streams between the program and the Windows
 * clipboard. The registered format identifiers are made once by a function-local static, which a
 * namespace-scope reference forces at start-up, and FormatId maps the enumeration onto them. Each
 * public method opens the clipboard through a scope object that throws when it cannot, and the
 * clipboard stays open only for that scope. Writes go through PlaceBlock and reads through
 * ReadBlock. SetText and SetBitmap empty the clipboard first; the stream, RTF and HTML setters add
 * their format beside whatever is already there.
 */
#include "chart/drawing/win/VivClipBoard.h"

#include <cstdio>
#include <cstring>

#include "rtl/Unicode.h"
#include "rtl/Win32.h"
#include "rtl/Win32Handles.h"

namespace {

// Each name is registered with the system, which gives back the same identifier for the same name
// in every process; a failed registration leaves that field 0.
TVivClipBoardFormats RegisterFormats() {
  TVivClipBoardFormats F;
  F.RichTextStream = RegisterClipboardFormatW(L"RichEditorText");
  F.Stream = RegisterClipboardFormatW(L"TVivClipBoard.StreamFormat");
  F.RTF = RegisterClipboardFormatW(L"Rich Text Format");
  F.HTML = RegisterClipboardFormatW(L"HTML Format");
  return F;
}

// Registered when the program starts.
const TVivClipBoardFormats& StartupFormats = VivClipBoardFormats();

// cfText maps to CF_TEXT and cfBitmap to the fixed bitmap identifier in the formats record. Any
// value with no case here, such as cfBitmapWin, gives 0, so HasFormat reports false for it.
UINT FormatId(TVivClipBoardFormat AFormat) {
  const TVivClipBoardFormats& F = VivClipBoardFormats();
  switch (AFormat) {
    case cfText:
      return CF_TEXT;
    case cfRTF:
      return F.RTF;
    case cfHTML:
      return F.HTML;
    case cfBitmap:
      return F.Bitmap;
    case cfStream:
      return F.Stream;
    case cfRichTextStream:
      return F.RichTextStream;
    default:
      return 0;
  }
}

// The clipboard open for this thread until the end of the scope.
class TClipboardScope {
public:
  // The open is attempted with no owner window. A clipboard held by another program makes Opened()
  // false, and the exception then leaves the calling method before any data is placed or read.
  TClipboardScope() : FOpen(nullptr) {
    if (!FOpen.Opened()) throw EClipboardError(u"Cannot open clipboard");
  }

private:
  TOpenClipboard FOpen;
};

// Size bytes in a movable, shareable, zero-filled block placed in Format.
// The block belongs to the clipboard once placed; freed here otherwise.
void PlaceBlock(UINT Format, const void* Data, std::size_t Size, std::size_t Extra = 0) {
  // Extra adds zero-filled bytes after the copied data; the RTF and HTML setters pass 1 so readers
  // find a terminating zero. When allocation fails, nothing is placed and nothing is reported.
  HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, Size + Extra);
  if (!Block) return;
  {
    TGlobalLock Lock(Block);
    // A block that cannot be locked is freed here, because the clipboard never received it.
    if (!Lock.Data()) {
      GlobalFree(Block);
      return;
    }
    // A Size of 0 copies nothing, so Data may then be null.
    if (Size) std::memcpy(Lock.Data(), Data, Size);
  }
  // On success the clipboard owns Block and it must not be freed here; only a refused block is
  // freed.
  if (!SetClipboardData(Format, Block)) GlobalFree(Block);
}

// The whole block of Format, or nothing.
bool ReadBlock(UINT Format, std::string& Out) {
  // The caller must already hold the clipboard open.
  HANDLE Data = GetClipboardData(Format);
  if (!Data) return false;
  TGlobalLock Lock(Data);
  if (!Lock.Data()) return false;
  // GlobalSize may report more than was written, so the copy can end in zero padding; the text
  // readers cut at the first zero for that reason.
  Out.assign(static_cast<const char*>(Lock.Data()), GlobalSize(Data));
  return true;
}

void SetStreamAs(UINT Format, TMemoryStream* AStream) {
  if (!AStream) return;
  TClipboardScope Open;
  // The whole memory is copied whatever the stream's position, and the clipboard is not emptied,
  // so other formats stay available.
  PlaceBlock(Format, AStream->Memory(), static_cast<std::size_t>(AStream->Size()));
}

std::unique_ptr<TMemoryStream> GetStreamAs(UINT Format) {
  TClipboardScope Open;
  std::string Data;
  // A format identifier of 0 (a failed registration) gives nullptr, but only after the clipboard
  // was opened, so a held clipboard still throws first.
  if (!Format || !ReadBlock(Format, Data)) return nullptr;
  auto Stream = std::make_unique<TMemoryStream>();
  // An empty block still yields a stream, just an empty one.
  if (!Data.empty()) Stream->WriteBuffer(Data.data(), static_cast<Int64>(Data.size()));
  Stream->SetPosition(0);
  return Stream;
}

// Text up to its first zero.
std::string UpToZero(const std::string& S) { return S.substr(0, S.find('\0')); }

}  // namespace

// The static is built on first use, which the start-up reference makes happen during static
// initialisation, and it is never rebuilt.
const TVivClipBoardFormats& VivClipBoardFormats() {
  static const TVivClipBoardFormats Formats = RegisterFormats();
  return Formats;
}

// Returns the textual name for each format; cfText gives a media-type string rather than a
// registered name, and unknown values give an empty string.
String TVivClipBoard::GetFormat(TVivClipBoardFormat AFormat) {
  switch (AFormat) {
    case cfText:
      return u"text/plain";
    case cfRTF:
      return u"Rich Text Format";
    case cfHTML:
      return u"HTML Format";
    case cfBitmap:
      return u"Bitmap";
    case cfStream:
      return u"TVivClipBoard.StreamFormat";
    case cfRichTextStream:
      return u"RichEditorText";
    default:
      return {};
  }
}

bool TVivClipBoard::HasFormat(TVivClipBoardFormat AFormat) {
  const UINT Id = FormatId(AFormat);
  // The identifier is checked for 0 first, so a format with no mapping never reaches the system
  // call.
  return Id != 0 && IsClipboardFormatAvailable(Id);
}

bool TVivClipBoard::HasContent() {
  // Checks the formats in this order and stops at the first one present; HTML is not in the list.
  for (TVivClipBoardFormat F : {cfText, cfRTF, cfBitmap, cfBitmapWin, cfRichTextStream, cfStream})
    if (HasFormat(F)) return true;
  return false;
}

void TVivClipBoard::Clear() {
  TClipboardScope Open;
  EmptyClipboard();
}

void TVivClipBoard::SetText(const String& AText) {
  TClipboardScope Open;
  // Emptying first makes this text the only format on the clipboard.
  EmptyClipboard();
  // The byte count includes the terminating zero: 5 characters of 2 bytes give 12 bytes.
  PlaceBlock(CF_UNICODETEXT, AText.c_str(), (AText.size() + 1) * sizeof(Char));
}

String TVivClipBoard::GetText() {
  TClipboardScope Open;
  std::string Data;
  if (!ReadBlock(CF_UNICODETEXT, Data)) return {};
  // The byte count is divided down to whole characters, so a trailing odd byte is dropped.
  String Text(reinterpret_cast<const Char*>(Data.data()), Data.size() / sizeof(Char));
  // The block may hold padding after the terminator, so the text ends at the first zero character.
  return Text.substr(0, Text.find(u'\0'));
}

void TVivClipBoard::SetStream(TMemoryStream* AStream) { SetStreamAs(VivClipBoardFormats().Stream, AStream); }
std::unique_ptr<TMemoryStream> TVivClipBoard::GetStream() { return GetStreamAs(VivClipBoardFormats().Stream); }
void TVivClipBoard::SetRichTextStream(TMemoryStream* AStream) {
  SetStreamAs(VivClipBoardFormats().RichTextStream, AStream);
}
std::unique_ptr<TMemoryStream> TVivClipBoard::GetRichTextStream() {
  return GetStreamAs(VivClipBoardFormats().RichTextStream);
}

void TVivClipBoard::SetBitmap(TPicture* ABitmap) {
  // A null picture, a picture without a graphic, or an empty graphic changes nothing on the
  // clipboard.
  if (!ABitmap || !ABitmap->Graphic() || ABitmap->Graphic()->Empty()) return;
  TBytesStream Data;
  ABitmap->Graphic()->SaveToStream(Data);
  TVivGraphicFormat Format;
  // The saved bytes are inspected to find which graphic class reads them; an unknown format leaves
  // the clipboard untouched.
  if (!TVivIzudeUtils::FindGraphicClass(Data.Memory(), Data.Size(), Format)) return;
  auto Graphic = TVivIzudeUtils::NewGraphic(Format);
  if (!Graphic) return;
  Data.SetPosition(0);
  Graphic->LoadFromStream(Data);
  // The clipboard takes a device-dependent copy of the picture drawn opaque.
  TBitmap Copy(Graphic->Width(), Graphic->Height());
  Copy.Canvas()->Brush()->SetColor(clWhite);
  Copy.Canvas()->FillRect({0, 0, Graphic->Width(), Graphic->Height()});
  Copy.Canvas()->Draw(0, 0, Graphic.get());
  // CopyImage makes an independent bitmap handle, so the clipboard can own it after Copy is
  // destroyed at the end of the method.
  HBITMAP Handle = static_cast<HBITMAP>(CopyImage(Copy.Handle(), IMAGE_BITMAP, 0, 0, 0));
  if (!Handle) return;
  // The clipboard is opened only after the picture is prepared, so it is held just for the
  // empty-and-place step.
  TClipboardScope Open;
  EmptyClipboard();
  // The clipboard owns the handle once accepted; a refused handle is deleted here.
  if (!SetClipboardData(CF_BITMAP, Handle)) DeleteObject(Handle);
}

std::unique_ptr<TPicture> TVivClipBoard::GetBitmap() {
  auto Picture = std::make_unique<TPicture>();
  TClipboardScope Open;
  // A missing bitmap leaves Picture empty instead of returning nullptr.
  if (auto Handle = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP))) {
    TBitmap Bitmap;
    Bitmap.LoadFromHBitmap(Handle);
    Picture->Assign(&Bitmap);
  }
  return Picture;
}

void TVivClipBoard::SetRTF(const String& ARTF) {
  // The first call only measures the converted length in the ANSI code page; empty text or a
  // failed conversion gives 0 and an empty string.
  const int Size = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWCH>(ARTF.c_str()), static_cast<int>(ARTF.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string Ansi(static_cast<std::size_t>(Size), '\0');
  if (Size > 0)
    WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWCH>(ARTF.c_str()), static_cast<int>(ARTF.size()), Ansi.data(),
                        Size, nullptr, nullptr);
  TClipboardScope Open;
  // One extra zero byte is appended so the block ends with a terminator.
  PlaceBlock(VivClipBoardFormats().RTF, Ansi.data(), Ansi.size(), 1);
}

String TVivClipBoard::GetRTF() {
  TClipboardScope Open;
  std::string Data;
  if (!ReadBlock(VivClipBoardFormats().RTF, Data)) return {};
  // The block's padding and terminator are cut off before converting back to UTF-16.
  Data = UpToZero(Data);
  const int Size = MultiByteToWideChar(CP_ACP, 0, Data.data(), static_cast<int>(Data.size()), nullptr, 0);
  String Text(static_cast<std::size_t>(Size), u'\0');
  if (Size > 0)
    MultiByteToWideChar(CP_ACP, 0, Data.data(), static_cast<int>(Data.size()), reinterpret_cast<LPWSTR>(Text.data()),
                        Size);
  return Text;
}

std::string TVivClipBoard::HTMLClipboardData(const String& AHTML) {
  // The fragment is converted to UTF-8, and every offset below counts those UTF-8 bytes.
  const std::string Fragment = UTF16ToUTF8(AHTML);
  const auto Offset = [](std::size_t V) {
    char Buffer[16];
    // Offsets below 100000000 take exactly 8 digits, which keeps the description's length fixed.
    std::snprintf(Buffer, sizeof(Buffer), "%08zu", V);
    return std::string(Buffer);
  };
  const std::string Before =
      "<!DOCTYPE>\r\n<HTML>\r\n<HEAD>\r\n<TITLE>The HTML Clipboard</TITLE>\r\n<BASE HREF=\"about:blank\">\r\n"
      "</HEAD>\r\n<BODY>\r\n<!--StartFragment -->\r\n";
  const std::string After = "\r\n<!--EndFragment-->\r\n</BODY>\r\n</HTML>\r\n";
  // The description has a fixed length: every offset is written with 8 digits.
  const std::size_t Description = std::string(
                                      "Version:0.9\r\nStartHTML:00000000\r\nEndHTML:00000000\r\n"
                                      "StartFragment:00000000\r\nEndFragment:00000000\r\n")
                                      .size();
  // With the description at 97 bytes and the context before the fragment at 130, the fragment
  // starts at byte 227; an 8-byte fragment ends at 235 and the document at 275.
  const std::size_t StartFragment = Description + Before.size();
  const std::size_t EndFragment = StartFragment + Fragment.size();
  const std::size_t EndHTML = EndFragment + After.size();
  // StartHTML points just past the description, where the context document begins.
  return "Version:0.9\r\nStartHTML:" + Offset(Description) + "\r\nEndHTML:" + Offset(EndHTML) +
         "\r\nStartFragment:" + Offset(StartFragment) + "\r\nEndFragment:" + Offset(EndFragment) + "\r\n" + Before +
         Fragment + After;
}

void TVivClipBoard::SetHTML(const String& AHTML) {
  const std::string Data = HTMLClipboardData(AHTML);
  TClipboardScope Open;
  // One extra zero byte terminates the document on the clipboard.
  PlaceBlock(VivClipBoardFormats().HTML, Data.data(), Data.size(), 1);
}

String TVivClipBoard::GetHTML() {
  TClipboardScope Open;
  std::string Data;
  if (!ReadBlock(VivClipBoardFormats().HTML, Data)) return {};
  // The terminator and any padding are cut off, then the UTF-8 bytes become UTF-16 text.
  return UTF8ToUTF16(UpToZero(Data));
}
