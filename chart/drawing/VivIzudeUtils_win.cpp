/*
 * Windows half of TVivIzudeUtils. Pictures travel as raw bytes: PictureBytes saves a picture's
 * graphic, FindGraphicClass picks the format from the leading bytes, and NewGraphic makes the
 * matching graphic class, which reloads those bytes. The JPEG conversion and the hex save and load
 * are built on that path. The open and save dialogs share DialogFilter, DialogOwner and
 * FileNameBuffer. Shell opens go through one replaceable executor held in a function-local static.
 * DownloadImage maps the failure stage of an HTTP fetch to exceptions.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "chart/drawing/VivIzudeUtils.h"
#include "imaging/JpegCodec.h"
#include "rtl/Exceptions.h"
#include "rtl/InternetGet.h"
#include "rtl/Resources.h"
#include "rtl/SysUtils.h"
#include "rtl/UpdateGuard.h"
#include "rtl/Win32.h"
#include "rtl/Win32Handles.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"
#include "vcl/Graphics.h"
#include "vcl/Pictures.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

// gfTIFF is read through TGdiPlusGraphic. gfUnknown and any value outside the enumeration give
// nullptr.
std::unique_ptr<TGraphic> TVivIzudeUtils::NewGraphic(TVivGraphicFormat Format) {
  switch (Format) {
    case gfBitmap:
      return std::make_unique<TBitmap>();
    case gfJPEG:
      return std::make_unique<TJPEGImage>();
    case gfPNG:
      return std::make_unique<TPngImage>();
    case gfGIF:
      return std::make_unique<TGIFImage>();
    case gfIcon:
      return std::make_unique<TIcon>();
    case gfTIFF:
      return std::make_unique<TGdiPlusGraphic>();
    case gfMetafile:
      return std::make_unique<TMetafile>();
    default:
      return nullptr;
  }
}

namespace {
// A null picture, no graphic or an empty graphic give no bytes. Otherwise the first Size() bytes
// of the stream's buffer are copied.
TBytes PictureBytes(TPicture* Picture) {
  if (!Picture || !Picture->Graphic() || Picture->Graphic()->Empty()) return {};
  TBytesStream Stream;
  Picture->Graphic()->SaveToStream(Stream);
  return TBytes(Stream.Bytes().begin(), Stream.Bytes().begin() + static_cast<std::ptrdiff_t>(Stream.Size()));
}
}  // namespace

// A JPEG source is copied unchanged. Any other known format is loaded, drawn over the background,
// made opaque and encoded. Unknown data gives nullptr.
std::unique_ptr<TMemoryStream> TVivIzudeUtils::ConvertBitmapToJPEGStream(TPicture* ABitmap, float AQuality,
                                                                         TColor ABackgroundColor) {
  const TBytes Data = PictureBytes(ABitmap);
  TVivGraphicFormat Format;
  if (!FindGraphicClass(Data.data(), static_cast<Int64>(Data.size()), Format)) return nullptr;
  auto Out = std::make_unique<TMemoryStream>();
  // The bytes are copied without re-encoding, so AQuality and ABackgroundColor have no effect
  // here.
  if (Format == gfJPEG) {
    Out->WriteBuffer(Data.data(), static_cast<Int64>(Data.size()));
    return Out;
  }
  auto Graphic = NewGraphic(Format);
  if (!Graphic) return nullptr;
  TBytesStream In(Data);
  Graphic->LoadFromStream(In);
  // The background is filled before drawing, so transparent parts of a PNG, GIF or icon take that
  // colour.
  TBitmap Canvas(Graphic->Width(), Graphic->Height());
  Canvas.SetPixelFormat(pf32bit);
  const TColor Back = (ABackgroundColor == -1 || ABackgroundColor == clNone) ? 0xFFFFFF : ABackgroundColor;
  Canvas.Canvas()->Brush()->SetColor(Back);
  Canvas.Canvas()->FillRect({0, 0, Graphic->Width(), Graphic->Height()});
  Canvas.Canvas()->Draw(0, 0, Graphic.get());
  TRasterImage Pixels = BitmapToRaster(Canvas);
  // The fourth byte of every 4-byte pixel is set to 255, so the encoder receives fully opaque
  // pixels.
  for (std::size_t i = 3; i < Pixels.Pixels.size(); i += 4) Pixels.Pixels[i] = 255;
  // An AQuality of 0.8 becomes quality 80.
  const TBytes Jpeg = EncodeJpeg(Pixels, static_cast<int>(std::nearbyint(AQuality * 100)));
  Out->WriteBuffer(Jpeg.data(), static_cast<Int64>(Jpeg.size()));
  return Out;
}

// The graphic's own saved format is hex coded, so LoadBitmapFromHexStr can detect it again. No
// picture gives an empty string.
String TVivIzudeUtils::SaveBitmapToHexStr(TPicture* ABitmap) {
  const TBytes Data = PictureBytes(ABitmap);
  if (Data.empty()) return {};
  TBytesStream Stream(Data);
  return SaveStreamToHexStr(Stream);
}

// The hex is decoded before ABitmap is checked, so a bad pair throws EConvertError even when
// ABitmap is null.
void TVivIzudeUtils::LoadBitmapFromHexStr(const String& AHexStr, TPicture* ABitmap) {
  const TBytes Data = HexStrToBytes(AHexStr);
  TVivGraphicFormat Format;
  if (!ABitmap || !FindGraphicClass(Data.data(), static_cast<Int64>(Data.size()), Format)) return;
  auto Graphic = NewGraphic(Format);
  if (!Graphic) return;
  TBytesStream Stream(Data);
  Graphic->LoadFromStream(Stream);
  // The picture takes a copy through Assign; the temporary graphic is freed on return.
  ABitmap->Assign(Graphic.get());
}

// A picture is returned whether or not the data could be read; unknown data leaves it empty.
std::unique_ptr<TPicture> TVivIzudeUtils::CreateBitmapFromHexStr(const String& AHexStr) {
  auto Picture = std::make_unique<TPicture>();
  LoadBitmapFromHexStr(AHexStr, Picture.get());
  return Picture;
}

// Clone throws for as long as this stays null.
std::unique_ptr<TComponent> (*TVivIzudeUtils::CloneComponent)(TComponent*) = nullptr;

// A null component gives nullptr without needing the registry.
std::unique_ptr<TComponent> TVivIzudeUtils::Clone(TComponent* AComponent) {
  if (!AComponent) return nullptr;
  if (!CloneComponent)
    throw Exception(u"Cannot clone " + AComponent->ClassName() + u": no component registry is linked");
  return CloneComponent(AComponent);
}

// GetModuleFileNameW returns the count of characters written into the buffer. The trailing
// separator is kept, so "C:\App\x.exe" gives "C:\App\". With no separator, npos + 1 wraps to 0 and
// the result is empty.
String TVivIzudeUtils::GetAppPath() {
  wchar_t Buffer[MAX_PATH * 4];
  const DWORD N = GetModuleFileNameW(nullptr, Buffer, static_cast<DWORD>(std::size(Buffer)));
  String Path(reinterpret_cast<const Char*>(Buffer), N);
  return Path.substr(0, Path.find_last_of(u"\\/") + 1);
}

NativeUInt TVivIzudeUtils::GetHInstance() { return HInstance(); }

// Type 10 is RT_RCDATA. It is looked up first, so a missing name gives nullptr instead of reaching
// the TResourceStream constructor.
std::unique_ptr<TResourceStream> TVivIzudeUtils::GetResourceStream(const String& AResourceName, NativeUInt AInstance) {
  if (!FindResourceW(reinterpret_cast<HMODULE>(AInstance), WideCStr(AResourceName), MAKEINTRESOURCEW(10)))
    return nullptr;
  return std::make_unique<TResourceStream>(AInstance, AResourceName, TResourceId(10));
}

std::unique_ptr<TResourceStream> TVivIzudeUtils::GetResourceStream(const String& AResourceName) {
  return GetResourceStream(AResourceName, GetHInstance());
}

// Goes only to an attached debugger.
void TVivIzudeUtils::Log(const String& AMessage) { OutputDebugStringW(WideCStr(AMessage)); }

// The search starts at the owner, not at AComponent itself, so a form passed in yields its owner's
// form.
TCustomForm* TVivIzudeUtils::GetOwnerForm(TComponent* AComponent) {
  if (!AComponent) return nullptr;
  for (TComponent* C = AComponent->Owner(); C; C = C->Owner())
    if (auto* Form = dynamic_cast<TCustomForm*>(C)) return Form;
  return nullptr;
}

// The main form wins whenever it exists; AOwner is consulted only without one. A screen at 144 DPI
// gives 144 / 96 = 1.5.
float TVivIzudeUtils::GetDPIScale(TComponent* AOwner) {
  TCustomForm* Form = Application ? Application->MainForm() : nullptr;
  if (!Form) {
    if (!AOwner) return 1.0f;
    Form = GetOwnerForm(AOwner);
    if (!Form) return 1.0f;
  }
  auto* Scaled = dynamic_cast<TForm*>(Form);
  if (!Scaled || !Scaled->Scaled()) return 1.0f;
  // The forms draw on the screen's device context: its DPI is theirs.
  const TWindowDC Screen(nullptr);
  const int Dpi = ::GetDeviceCaps(Screen.Get(), LOGPIXELSX);
  return Dpi > 0 ? static_cast<float>(Dpi) / 96.0f : 1.0f;
}

TCustomForm* TVivIzudeUtils::GetParentForm(TControl* AControl) {
  return AControl ? ::GetParentForm(AControl) : nullptr;
}

// Throws rather than returning an empty path, so callers never open a dialog in an empty folder.
String TVivIzudeUtils::GetDocumentsPath() {
  wchar_t Path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, Path)))
    throw Exception(u"The documents folder cannot be found");
  return String(reinterpret_cast<const Char*>(Path));
}

// "Text|*.txt" becomes "Text\0*.txt\0\0", and "Text|*.txt|" gets only the second zero added.
String TVivIzudeUtils::DialogFilter(const String& AFilter) {
  String Result = AFilter;
  for (Char& C : Result)
    if (C == u'|') C = u'\0';
  // Each part ends with a zero and the list with a second one; a filter that
  // already ends with a bar has its first zero.
  if (!Result.empty() && Result.back() != u'\0') Result.push_back(u'\0');
  Result.push_back(u'\0');
  return Result;
}

namespace {
// Uses the main form's handle only when one is already allocated; otherwise the dialog has no
// owner.
HWND DialogOwner() {
  TCustomForm* Main = Application ? Application->MainForm() : nullptr;
  return Main && Main->HandleAllocated() ? Main->Handle() : nullptr;
}

// The folder part of a path with its backslash ("" when it has none).
String FolderOf(const String& Path) {
  // Backslash and forward slash both count as separators.
  const std::size_t Slash = Path.find_last_of(u"\\/");
  return Slash == String::npos ? String() : Path.substr(0, Slash + 1);
}
String NameOf(const String& Path) {
  const std::size_t Slash = Path.find_last_of(u"\\/");
  return Slash == String::npos ? Path : Path.substr(Slash + 1);
}
// The extension with its dot ("" when the name has none).
String ExtensionOf(const String& Path) {
  const String Name = NameOf(Path);
  const std::size_t Dot = Name.find_last_of(u'.');
  return Dot == String::npos ? String() : Name.substr(Dot);
}

// Room for the chosen file name, the proposed name copied in (cut to fit).
std::vector<wchar_t> FileNameBuffer(const String& Proposed) {
  // 32768 wide characters leave room for long paths. The copy stops one short of the end, so a
  // terminating zero always remains.
  std::vector<wchar_t> Buffer(32768, L'\0');
  const std::size_t N = std::min(Proposed.size(), Buffer.size() - 1);
  std::copy_n(Proposed.begin(), N, Buffer.begin());
  return Buffer;
}
}  // namespace

// Filter and Folder stay alive through the call, because the structure holds pointers obtained
// from them. The buffer starts empty, so no name is proposed.
bool TVivIzudeUtils::SelectFile(String& AFileName, const String& ADefaultFolder, const String& AFilter) {
  const String Folder = ADefaultFolder.empty() ? GetDocumentsPath() : AddBackslash(ADefaultFolder);
  const String Filter = DialogFilter(AFilter);
  std::vector<wchar_t> Buffer = FileNameBuffer(String());
  OPENFILENAMEW Dialog{};
  Dialog.lStructSize = sizeof(Dialog);
  Dialog.hwndOwner = DialogOwner();
  Dialog.lpstrFilter = WideCStr(Filter);
  Dialog.nFilterIndex = 1;
  Dialog.lpstrFile = Buffer.data();
  Dialog.nMaxFile = static_cast<DWORD>(Buffer.size());
  Dialog.lpstrInitialDir = WideCStr(Folder);
  // The current folder stays: the settings file is found through it.
  Dialog.Flags = OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
  // A cancel or an error returns false and leaves AFileName untouched.
  if (!GetOpenFileNameW(&Dialog)) return false;
  AFileName = String(reinterpret_cast<const Char*>(Buffer.data()));
  return true;
}

bool TVivIzudeUtils::SaveFile(String& AFileName, const String& AFilter) {
  // The folder comes from AFileName when it has one; otherwise the documents folder is used with a
  // backslash added. Only the name part is proposed.
  const String Folder = FolderOf(AFileName).empty() ? AddBackslash(GetDocumentsPath()) : FolderOf(AFileName);
  const String Filter = DialogFilter(AFilter);
  std::vector<wchar_t> Buffer = FileNameBuffer(NameOf(AFileName));
  OPENFILENAMEW Dialog{};
  Dialog.lStructSize = sizeof(Dialog);
  Dialog.hwndOwner = DialogOwner();
  Dialog.lpstrFilter = WideCStr(Filter);
  Dialog.nFilterIndex = 1;
  Dialog.lpstrFile = Buffer.data();
  Dialog.nMaxFile = static_cast<DWORD>(Buffer.size());
  Dialog.lpstrInitialDir = WideCStr(Folder);
  Dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameW(&Dialog)) return false;
  String Chosen(reinterpret_cast<const Char*>(Buffer.data()));
  // Only the name part is searched for a dot. With AFileName "chart.png", typing "report" gives
  // "report.png", while "report.jpg" is kept as typed.
  if (ExtensionOf(Chosen).empty()) Chosen += ExtensionOf(AFileName);
  AFileName = Chosen;
  return true;
}

Integer TVivIzudeUtils::Message(const String& AMessage) { return Message(AMessage, mtInformation, {mbOK}, 0); }

// The first matching rule decides. Abort with Retry gives abort/retry/ignore; Yes with No adds
// Cancel when asked; Retry alone gives retry/cancel; OK with Cancel gives ok/cancel; anything else
// shows OK. {mbYes, mbNo, mbRetry} therefore shows Yes and No.
Integer TVivIzudeUtils::Message(const String& AMessage, TMsgDlgType ADialogType, TMsgDlgButtons AButtons,
                                Integer AHelpContext) {
  (void)AHelpContext;
  UINT Flags = MB_OK;
  if (AButtons.Contains(mbAbort) && AButtons.Contains(mbRetry))
    Flags = MB_ABORTRETRYIGNORE;
  else if (AButtons.Contains(mbYes) && AButtons.Contains(mbNo))
    Flags = AButtons.Contains(mbCancel) ? MB_YESNOCANCEL : MB_YESNO;
  else if (AButtons.Contains(mbRetry))
    Flags = MB_RETRYCANCEL;
  else if (AButtons.Contains(mbOK) && AButtons.Contains(mbCancel))
    Flags = MB_OKCANCEL;
  switch (ADialogType) {
    case mtWarning:
      Flags |= MB_ICONWARNING;
      break;
    case mtError:
      Flags |= MB_ICONERROR;
      break;
    case mtInformation:
      Flags |= MB_ICONINFORMATION;
      break;
    case mtConfirmation:
      Flags |= MB_ICONQUESTION;
      break;
    case mtCustom:
      break;
  }
  // Without an owner the system centres the box on the screen; the box's
  // answers are the modal results' own numbers.
  const String Caption = Application ? Application->Title() : String();
  // With no owner passed, MB_TASKMODAL makes the box block the thread's top-level windows.
  return ::MessageBoxW(nullptr, WideCStr(AMessage), WideCStr(Caption), Flags | MB_TASKMODAL);
}

namespace {
// ShellExecuteW's result is discarded, so a failed open goes unreported.
void ShellExecuteRequest(const TVivShellRequest& R) {
  ::ShellExecuteW(nullptr, WideCStr(R.Verb), WideCStr(R.File), WideCStr(R.Parameters), WideCStr(R.Directory),
                  R.ShowCommand);
}
// Built on first use and shared by OpenFile, OpenURL and SetVivShellExecutor.
TVivShellExecutor& ShellExecutor() {
  static TVivShellExecutor Executor = ShellExecuteRequest;
  return Executor;
}
}  // namespace

// The current executor is moved out before the slot is refilled. An empty executor restores the
// ShellExecuteW default. Passing back the returned one restores the previous state.
TVivShellExecutor SetVivShellExecutor(TVivShellExecutor Executor) {
  TVivShellExecutor Previous = std::move(ShellExecutor());
  ShellExecutor() = Executor ? std::move(Executor) : TVivShellExecutor(ShellExecuteRequest);
  return Previous;
}

// Uses the "open" verb with no parameters or folder, in a normal window.
TVivShellRequest TVivIzudeUtils::ShellOpenRequest(const String& ATarget) {
  return TVivShellRequest{u"open", ATarget, String(), String(), SW_SHOWNORMAL};
}

void TVivIzudeUtils::OpenFile(const String& AFile, TObject* AControlReference) {
  (void)AControlReference;
  ShellExecutor()(ShellOpenRequest(AFile));
}

void TVivIzudeUtils::OpenURL(const String& AURL) { ShellExecutor()(ShellOpenRequest(AURL)); }

// The list's updates are held for the guard's lifetime. Last skips the runs of the same family,
// and IndexOf catches repeats that are not adjacent.
void TVivIzudeUtils::GetFonts(TStringList* FontList) {
  if (!FontList) return;
  const TUpdateGuard Update(*FontList);
  FontList->Clear();
  String Last;
  EnumerateFontFamilies([&](const String& Name) {
    // A family comes once per character set, one after the other.
    if (!Name.empty() && !SameText(Name, Last) && FontList->IndexOf(Name) < 0) {
      FontList->Add(Name);
      Last = Name;
    }
  });
  // Sorting comes after all adds, so the IndexOf checks above do not depend on the list being
  // sorted.
  FontList->Sort();
}

// 16 pixels give 12 points, and 13 pixels give 9.75, rounded to 10.
void TVivIzudeUtils::SetFontSize(TFont* AFont, float ASize) {
  if (AFont) AFont->SetSize(static_cast<Integer>(std::nearbyint(ASize / 96 * 72)));
}

// If GetCursorPos fails, P stays at (0, 0).
TPointF TVivIzudeUtils::GetMousePos() {
  POINT P{};
  ::GetCursorPos(&P);
  return {static_cast<float>(P.x), static_cast<float>(P.y)};
}

// A picture is always returned; a null control gives an empty one.
std::unique_ptr<TPicture> ControlToPicture(TWinControl* AControl) {
  auto Picture = std::make_unique<TPicture>();
  if (!AControl) return Picture;
  TBitmap* Bitmap = Picture->Bitmap();
  Bitmap->SetSize(AControl->Width(), AControl->Height());
  if (AControl->HandleAllocated()) AControl->PaintTo(Bitmap->Canvas()->Handle(), 0, 0);
  return Picture;
}

std::unique_ptr<TMemoryStream> TVivIzudeUtils::DownloadImage(const String& AURL) {
  return DownloadImage(AURL, TVivDownloadLimits());
}

// An empty URL throws before any connection is made. The reply's stage decides between an
// exception and an empty stream.
std::unique_ptr<TMemoryStream> TVivIzudeUtils::DownloadImage(const String& AURL, const TVivDownloadLimits& ALimits) {
  auto Result = std::make_unique<TMemoryStream>();
  const String CannotOpen = u"Cannot open URL " + AURL;
  const String CannotRead = u"Cannot read URL " + AURL;
  if (AURL.empty()) throw Exception(CannotOpen);

  THttpTimeouts Timeouts;
  Timeouts.ConnectMs = ALimits.ConnectMs;
  Timeouts.ReceiveMs = ALimits.ReceiveMs;
  Timeouts.TotalMs = ALimits.TotalMs;
  TInternetGetOptions Options;
  Options.Agent = u"TVivIzudeUtils";
  // Only a picture is read; any other reply (an error page) leaves the
  // stream empty.
  Options.WantBody = [](Integer, const String& Type) { return Pos(u"IMAGE", UpperCase(Type)) != 0; };
  // One byte over the limit tells a picture that is too large from one that
  // fills it exactly.
  const UInt64 Limit = std::min<UInt64>(static_cast<UInt64>(std::max<Int64>(ALimits.MaxBytes, 0)),
                                        std::numeric_limits<std::size_t>::max() - 1);
  const THttpReply Reply = NewInternetGet(Timeouts, Options)->Get(AURL, static_cast<std::size_t>(Limit + 1));
  // A failure after the request but before any header returns the empty stream; every other stage
  // throws.
  if (!Reply.Done) {
    switch (Reply.Stage) {
      case hsSession:
        throw Exception(u"Unable to initialize Wininet");
      case hsRequest:
        throw Exception(CannotOpen);
      case hsReply:
        return Result;  // no header, so no picture
      case hsBody:
        throw Exception(CannotRead);
    }
  }
  // With MaxBytes 100, a 101-byte body throws, while a 100-byte body is kept.
  if (!Reply.Body.empty() && static_cast<Int64>(Reply.Body.size()) > ALimits.MaxBytes) throw Exception(CannotRead);
  if (!Reply.Body.empty()) Result->WriteBuffer(Reply.Body.data(), static_cast<Int64>(Reply.Body.size()));
  return Result;
}
