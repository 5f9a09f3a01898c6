/*
 * Declares the GDI+ flat-API records, enumerations and opaque handle types, plus one X-macro table
 * whose rows each give an entry point's name, result and parenthesised parameters. Expanded inside
 * TGdiPlusApi, the table yields one TGdipEntry member per row, and the binding code expands it
 * again to look each name up and to clear every entry. Each TGdipEntry holds either a resolved
 * function pointer or the Status it returns instead, so callers check one Status either way. Only
 * the friend TGdiPlusSession loads, starts and finally unbinds before shutdown. GdiPlus() returns
 * its binding read-only from a function-local static, so the first call does that work.
 */
#pragma once
// The GDI+ flat API as this program uses it: its records, enumerations and
// entry points, bound by name from gdiplus.dll once per process, and the
// process's one GDI+ start-up. Every GDI+ user of the program (the class
// library's pictures, the chart view's object layer) goes through this
// binding.
//
// Each entry point is looked up on its own. One that the library does not
// export is listed by MissingFunctions() and answers NotImplemented (a
// pointer result nullptr) instead of being called; without the library or
// before a successful start-up every entry point answers
// GdiplusNotInitialized. So a machine without GDI+ draws nothing but never
// jumps through a null pointer.
#include <objidl.h>

#include <type_traits>
#include <vector>

#include "rtl/Types.h"
#include "rtl/Win32.h"

// ---------------------------------------------------------------- records
using ARGB = UINT32;
using REAL = float;
using PixelFormat = INT;

// A float point passed by pointer, alone or as an array with an INT count, to the float variants
// of the path, drawing, matrix and transform calls. The library reads this memory directly, so the
// two REAL fields must keep this order and type; adding a field would change the stride of every
// array passed in.
struct GpPointF {
  REAL X, Y;
};
// The integer counterpart of GpPointF, taken by the calls whose names end in I, such as
// GdipFillPolygonI or GdipAddPathLine2I. The two structs have different element types, so a
// GpPoint array cannot stand in for a GpPointF array, and each call must get the kind its row in
// the table names.
struct GpPoint {
  INT X, Y;
};
// A float rectangle given as origin plus size, not as two corners. For example, {10, 20, 30, 40}
// spans x from 10 to 40 and y from 20 to 60. It goes by pointer to region creation, clipping
// bounds, string layout, containers and line-brush creation, and the bounds queries fill one.
struct GpRectF {
  REAL X, Y, Width, Height;
};
// The integer rectangle, with the same origin-plus-size layout as GpRectF. GdipBitmapLockBits
// takes one to choose the area to lock, so {0, 0, width, height} locks the whole bitmap. A
// negative width or height still describes the span from X to X + Width.
struct GpRect {
  INT X, Y, Width, Height;
};
struct GpSizeF {
  REAL Width, Height;
};
// A run of characters given by start index and length, not by end index. For example, First 4 and
// Length 3 covers characters 4, 5 and 6. An array of these goes to
// GdipSetStringFormatMeasurableCharacterRanges with its count, and GdipMeasureCharacterRanges then
// fills one region per range.
struct CharacterRange {
  INT First, Length;
};
// A path's contents as two parallel arrays. Points and Types each hold Count elements, with one
// type byte for each point, so the caller sizes both arrays from GdipGetPointCount before asking
// GdipGetPathData to fill them.
struct GpPathData {
  INT Count;
  GpPointF* Points;
  BYTE* Types;
};
// A 5 by 5 REAL matrix used for colour transforms. The two-dimensional array has no padding, so
// the library reads 25 consecutive floats, row by row. GdipSetImageAttributesColorMatrix takes two
// of these by pointer, along with a ColorMatrixFlags value.
struct ColorMatrix {
  REAL m[5][5];
};
// One colour replacement pair: pixels equal to oldColor are drawn as newColor.
// GdipSetImageAttributesRemapTable takes an array of these with its UINT count.
struct ColorMap {
  ARGB oldColor, newColor;
};
// A palette with a variable-length tail: Count entries follow Flags and Count in one buffer,
// although the declaration shows only one. sizeof(ColorPalette) is 12, so 256 entries need 12 +
// 255 * 4 = 1032 bytes. GdipGetImagePaletteSize reports the byte size to allocate before calling
// GdipGetImagePalette.
struct ColorPalette {
  UINT Flags;
  UINT Count;
  // Declared with one element only. Entries i >= 1 lie past the declared array but inside the
  // larger buffer sized as described for this struct, so never copy a ColorPalette by value.
  ARGB Entries[1];
};
// Describes a locked area of a bitmap: GdipBitmapLockBits fills it, and the same struct must go
// back to GdipBitmapUnlockBits. Pixels are reachable only between those two calls, and Format
// records the pixel layout chosen at lock time, which may differ from the bitmap's own.
struct BitmapData {
  UINT Width;
  UINT Height;
  // Bytes from one row to the next. It can exceed Width times the pixel size because of padding,
  // and it can be negative when rows run bottom-up. Row y therefore starts at Scan0 + y * Stride,
  // never at Scan0 + y * Width * bytesPerPixel.
  INT Stride;
  PixelFormat Format;
  // The first byte of row 0 of the locked area. The pointer is valid only until
  // GdipBitmapUnlockBits is called with this same BitmapData.
  void* Scan0;
  UINT_PTR Reserved;
};
// One setting handed to an image encoder: Guid names the setting, and Value points at
// NumberOfValues items of the kind that Type gives.
struct EncoderParameter {
  GUID Guid;
  ULONG NumberOfValues;
  // The kind of each item behind Value, for example EncoderParameterValueTypeLong for an array of
  // ULONGs.
  ULONG Type;
  // Not owned by the struct. The data it points to must stay alive until the save call that
  // receives the enclosing EncoderParameters returns.
  void* Value;
};
// A count followed by that many EncoderParameter records in one block, although one is declared.
// Three parameters need sizeof(EncoderParameters) + 2 * sizeof(EncoderParameter) bytes.
// GdipGetEncoderParameterListSize reports the size to allocate for the list an encoder supports.
struct EncoderParameters {
  UINT Count;
  EncoderParameter Parameter[1];
};
// One image metadata item: Id names it, Type gives the kind of its values, and Value points at the
// raw bytes.
struct PropertyItem {
  PROPID Id;
  // The size of the data behind Value in bytes, not the number of values. GdipGetPropertyItemSize
  // reports the whole buffer, which holds this header and the data after it.
  ULONG Length;
  WORD Type;
  void* Value;
};
// One codec description. GdipGetImageEncodersSize gives the count and total byte size, and
// GdipGetImageEncoders fills one caller buffer of that size with the records followed by their
// strings and signature bytes. Every pointer field therefore points into that same buffer and is
// valid only while it lives.
struct ImageCodecInfo {
  CLSID Clsid;
  GUID FormatID;
  // Null-terminated wide strings inside the codec buffer. Copy them before freeing the buffer.
  const WCHAR* CodecName;
  const WCHAR* DllName;
  const WCHAR* FormatDescription;
  const WCHAR* FilenameExtension;
  const WCHAR* MimeType;
  DWORD Flags;
  DWORD Version;
  // The number of signatures this codec recognises. SigPattern and SigMask each hold SigCount *
  // SigSize bytes.
  DWORD SigCount;
  // The length in bytes of one signature, and of its matching mask.
  DWORD SigSize;
  const BYTE* SigPattern;
  const BYTE* SigMask;
};

// ---------------------------------------------------------------- enumerations
// Same names and values as the flat API's own.
enum Status : INT {
  // The values are implicit and count up from Ok = 0, so GenericError is 1, NotImplemented 6,
  // GdiplusNotInitialized 18 and PropertyNotSupported 20. Inserting or reordering a name would
  // shift every later value away from the numbers the library returns. The INT base gives Status
  // the size of the flat API's own return type. TGdiPlusSession treats start-up as successful only
  // when GdiplusStartup returns exactly Ok.
  Ok,
  GenericError,
  InvalidParameter,
  OutOfMemory,
  ObjectBusy,
  InsufficientBuffer,
  // Value 6. When gdiplus.dll loads but lacks a named export, BindFrom gives that entry this
  // status, so callers can tell an absent function (6) from an absent or unstarted library (18).
  NotImplemented,
  Win32Error,
  WrongState,
  Aborted,
  FileNotFound,
  ValueOverflow,
  AccessDenied,
  UnknownImageFormat,
  FontFamilyNotFound,
  FontStyleNotFound,
  NotTrueTypeFont,
  UnsupportedGdiplusVersion,
  // Value 18. It is what an unbound entry returns by default, what every entry returns when no
  // library handle exists, and what Unload sets on every entry after failed start-up or at
  // shutdown.
  GdiplusNotInitialized,
  PropertyNotFound,
  PropertyNotSupported
};
// Passed when a path is created or re-moded, and to polygon and closed-curve fills. Alternate (0)
// fills by even-odd crossing and Winding (1) by nonzero winding, so they differ only where figures
// overlap.
enum FillMode : INT { FillModeAlternate, FillModeWinding };
// Measurement units, UnitWorld 0 through UnitMillimeter 6. They are taken by pen and font
// creation, page setup and image drawing. The trailing underscore is part of the name as declared
// here.
enum Unit_ : INT { UnitWorld, UnitDisplay, UnitPixel, UnitPoint, UnitInch, UnitDocument, UnitMillimeter };
// Hatch patterns for GdipCreateHatchBrush, numbered from HatchStyleHorizontal = 0 in declaration
// order. For example, HatchStyle50Percent is 12 and HatchStyleSolidDiamond is 52. As with Status,
// inserting a name would renumber every style after it.
enum HatchStyle : INT {
  HatchStyleHorizontal,
  HatchStyleVertical,
  HatchStyleForwardDiagonal,
  HatchStyleBackwardDiagonal,
  HatchStyleCross,
  HatchStyleDiagonalCross,
  HatchStyle05Percent,
  HatchStyle10Percent,
  HatchStyle20Percent,
  HatchStyle25Percent,
  HatchStyle30Percent,
  HatchStyle40Percent,
  HatchStyle50Percent,
  HatchStyle60Percent,
  HatchStyle70Percent,
  HatchStyle75Percent,
  HatchStyle80Percent,
  HatchStyle90Percent,
  HatchStyleLightDownwardDiagonal,
  HatchStyleLightUpwardDiagonal,
  HatchStyleDarkDownwardDiagonal,
  HatchStyleDarkUpwardDiagonal,
  HatchStyleWideDownwardDiagonal,
  HatchStyleWideUpwardDiagonal,
  HatchStyleLightVertical,
  HatchStyleLightHorizontal,
  HatchStyleNarrowVertical,
  HatchStyleNarrowHorizontal,
  HatchStyleDarkVertical,
  HatchStyleDarkHorizontal,
  HatchStyleDashedDownwardDiagonal,
  HatchStyleDashedUpwardDiagonal,
  HatchStyleDashedHorizontal,
  HatchStyleDashedVertical,
  HatchStyleSmallConfetti,
  HatchStyleLargeConfetti,
  HatchStyleZigZag,
  HatchStyleWave,
  HatchStyleDiagonalBrick,
  HatchStyleHorizontalBrick,
  HatchStyleWeave,
  HatchStylePlaid,
  HatchStyleDivot,
  HatchStyleDottedGrid,
  HatchStyleDottedDiamond,
  HatchStyleShingle,
  HatchStyleTrellis,
  HatchStyleSphere,
  HatchStyleSmallGrid,
  HatchStyleSmallCheckerBoard,
  HatchStyleLargeCheckerBoard,
  HatchStyleOutlinedDiamond,
  HatchStyleSolidDiamond,
  // Evaluates to 53, the number of styles above it. A valid style s satisfies 0 <= s <
  // HatchStyleTotal, and the value is a count, not a pattern to pass to brush creation.
  HatchStyleTotal
};
// Dash patterns for GdipSetPenDashStyle and GdipGetPenDashStyle. The first five name fixed
// patterns (0 to 4).
enum DashStyle : INT {
  DashStyleSolid,
  DashStyleDash,
  DashStyleDot,
  DashStyleDashDot,
  DashStyleDashDotDot,
  // Value 5. It stands for a pen whose dashes come from an explicit dash array rather than a named
  // pattern.
  DashStyleCustom
};
// How a texture or gradient brush repeats past its base tile or band: plain tiling (0), mirrored
// along X, Y or both (1 to 3), or Clamp (4), which does not repeat at all.
enum WrapMode : INT { WrapModeTile, WrapModeTileFlipX, WrapModeTileFlipY, WrapModeTileFlipXY, WrapModeClamp };
// The direction of the gradient when a line brush is made from a rectangle. It runs across the
// rectangle horizontally (0), vertically (1), or along either diagonal (2, 3).
enum LinearGradientMode : INT {
  LinearGradientModeHorizontal,
  LinearGradientModeVertical,
  LinearGradientModeForwardDiagonal,
  LinearGradientModeBackwardDiagonal
};
// How a new shape merges with an existing clip or region, Replace 0 through Complement 5. Replace
// discards the old area, Intersect keeps only the overlap, and Union keeps both. Exclude keeps the
// old area minus the new, and Complement keeps the new area minus the old.
enum CombineMode : INT {
  CombineModeReplace,
  CombineModeIntersect,
  CombineModeUnion,
  CombineModeXor,
  CombineModeExclude,
  CombineModeComplement
};
// Where a new transform goes relative to the existing matrix. Prepend (0) applies the new
// operation before the current transform, and Append (1) applies it after. The two give different
// results whenever, for example, a rotation and a translation are combined.
enum MatrixOrder : INT { MatrixOrderPrepend, MatrixOrderAppend };
// Passed with the colour matrices. Default (0) applies the matrix to every colour, SkipGrays (1)
// leaves grays unchanged, and AltGray (2) gives grays the second matrix.
enum ColorMatrixFlags : INT { ColorMatrixFlagsDefault, ColorMatrixFlagsSkipGrays, ColorMatrixFlagsAltGray };
// Which CMYK channel GdipSetImageAttributesOutputChannel selects, C = 0 through K = 3.
enum ColorChannelFlags : INT {
  ColorChannelFlagsC,
  ColorChannelFlagsM,
  ColorChannelFlagsY,
  ColorChannelFlagsK,
  // Value 4, the count of the channels above it, not a channel itself.
  ColorChannelFlagsLast
};
// How text is rasterised, SystemDefault 0 through ClearTypeGridFit 5. It is set and read per
// graphics object, so every graphics that draws text needs its own setting.
enum TextRenderingHint : INT {
  TextRenderingHintSystemDefault,
  TextRenderingHintSingleBitPerPixelGridFit,
  TextRenderingHintSingleBitPerPixel,
  TextRenderingHintAntiAliasGridFit,
  TextRenderingHintAntiAlias,
  TextRenderingHintClearTypeGridFit
};
// Near (0), Center (1) and Far (2) along a line or across lines. One enumeration serves both
// GdipSetStringFormatAlign and GdipSetStringFormatLineAlign.
enum StringAlignment : INT { StringAlignmentNear, StringAlignmentCenter, StringAlignmentFar };
// What happens to text that does not fit its layout rectangle: nothing (0), cut at a character or
// word (1, 2), or cut with an ellipsis after a character, after a word, or in the middle of a
// path-like string (3 to 5).
enum StringTrimming : INT {
  StringTrimmingNone,
  StringTrimmingCharacter,
  StringTrimmingWord,
  StringTrimmingEllipsisCharacter,
  StringTrimmingEllipsisWord,
  StringTrimmingEllipsisPath
};
// GdipSetStringFormatHotkeyPrefix takes a plain INT, and this unscoped enum converts to INT
// implicitly. A value read back through the INT* getter needs an explicit cast to become a
// HotkeyPrefix again.
enum HotkeyPrefix : INT { HotkeyPrefixNone, HotkeyPrefixShow, HotkeyPrefixHide };
// Passed to GdipFlush. Flush (0) queues pending drawing and returns, while Sync (1) waits until it
// is done.
enum FlushIntention : INT { FlushIntentionFlush, FlushIntentionSync };
// The first four values are clockwise quarter turns (0 to 3), and adding 4 also mirrors along X.
// For example, Rotate90FlipNone is 1 and Rotate90FlipX is 5. GdipImageRotateFlip changes the image
// in place, swapping width and height for the odd values.
enum RotateFlipType : INT {
  RotateNoneFlipNone,
  Rotate90FlipNone,
  Rotate180FlipNone,
  Rotate270FlipNone,
  RotateNoneFlipX,
  Rotate90FlipX,
  Rotate180FlipX,
  Rotate270FlipX
};
// Selects which kind of drawing an image-attributes setting applies to. Every
// GdipSetImageAttributes call here takes one, so a setting made for Bitmap does not affect Brush
// or Pen drawing.
enum ColorAdjustType : INT {
  ColorAdjustTypeDefault,
  ColorAdjustTypeBitmap,
  ColorAdjustTypeBrush,
  ColorAdjustTypePen,
  ColorAdjustTypeText,
  // Value 5, the number of categories above it from Default to Text.
  ColorAdjustTypeCount,
  // Value 6, one past the count.
  ColorAdjustTypeAny
};

// SourceOver (0) blends drawn pixels with what is already there using alpha, and SourceCopy (1)
// overwrites them, alpha included.
enum CompositingMode : INT { CompositingModeSourceOver, CompositingModeSourceCopy };
// Coordinate spaces for GdipTransformPoints and GdipTransformPointsI. In those calls the first
// CoordinateSpace argument is the destination and the second the source, so swapping them converts
// the opposite way.
enum CoordinateSpace : INT { CoordinateSpaceWorld, CoordinateSpacePage, CoordinateSpaceDevice };
// Taken only by GdipWarpPath. Perspective (0) and Bilinear (1) map the path's source rectangle
// onto the destination points in different ways.
enum WarpMode : INT { WarpModePerspective, WarpModeBilinear };
// How the corners of a stroke are drawn. It is set on pens and on custom line caps through the
// calls that take a LineJoin.
enum LineJoin : INT { LineJoinMiter, LineJoinBevel, LineJoinRound, LineJoinMiterClipped };
// Returned by GdipGetImageType. GpBitmap is the same type as GpImage, so this call is what tells a
// bitmap (1) from a metafile (2) before using a bitmap-only call such as GdipBitmapLockBits.
enum ImageType : INT { ImageTypeUnknown, ImageTypeBitmap, ImageTypeMetafile };
// Center (0) strokes along the outline, and Inset (1) keeps the whole stroke inside the shape.
enum PenAlignment : INT { PenAlignmentCenter, PenAlignmentInset };
// Returned by GdipGetBrushType. All brush kinds share the GpBrush handle, so this is how the kind
// of a brush pointer is told before a kind-specific getter is called on it.
enum BrushType : INT {
  BrushTypeSolidColor,
  BrushTypeHatchFill,
  BrushTypeTextureFill,
  BrushTypePathGradient,
  BrushTypeLinearGradient
};
// How digits in drawn text are chosen, set together with a LANGID through
// GdipSetStringFormatDigitSubstitution.
enum StringDigitSubstitute : INT {
  StringDigitSubstituteUser,
  StringDigitSubstituteNone,
  StringDigitSubstituteNational,
  StringDigitSubstituteTraditional
};

// Plain values the API takes as integers.
inline constexpr INT SmoothingModeNone = 3;
// Smoothing modes are passed to GdipSetSmoothingMode as a plain INT, so only these two named
// values exist here.
inline constexpr INT SmoothingModeAntiAlias = 4;
// Pixel formats used when creating bitmaps from scan lines, locking bits or cloning areas.
// PixelFormat is a plain INT, so these constants must match the library's exact values.
inline constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
inline constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
inline constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
inline constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;
// Lock-mode flags for GdipBitmapLockBits. They combine by bitwise OR, so 1 | 2 = 3 locks for
// reading and writing.
inline constexpr UINT ImageLockModeRead = 1;
// With this flag, changes made through Scan0 are written back to the bitmap when
// GdipBitmapUnlockBits is called.
inline constexpr UINT ImageLockModeWrite = 2;
// Goes in EncoderParameter::Type to say that Value points at ULONGs.
inline constexpr ULONG EncoderParameterValueTypeLong = 4;

// ---------------------------------------------------------------- handles
// Opaque native objects; the brush and image kinds share their base's handle.
struct GpGraphics;
// Each handle type is declared but never defined. Code can hold and pass pointers to these types,
// but cannot dereference, copy or take the size of what they point to. Such an object exists only
// between its create or clone call and its matching delete or dispose call in the table.
struct GpPen;
// All five brush kinds are aliases of this one type, so any brush pointer fits any brush
// parameter. The compiler cannot stop a solid fill from reaching a texture-only call, which then
// returns a failure Status.
struct GpBrush;
// A path is built up by the GdipAddPath calls and released with GdipDeletePath.
struct GpPath;
// Matrices are created by the GdipCreateMatrix calls and must be released with GdipDeleteMatrix.
// The getters that take a GpMatrix*, such as GdipGetWorldTransform, fill a matrix the caller
// already created.
struct GpMatrix;
struct GpStringFormat;
struct GpRegion;
struct GpFontFamily;
struct GpFont;
struct GpFontCollection;
// GpBitmap is an alias of this type, so bitmaps and metafiles share one handle type and both are
// released with GdipDisposeImage. Bitmap-only calls cannot be checked at compile time, and
// GdipGetImageType is how the kind is told at run time.
struct GpImage;
struct GpImageAttributes;
struct GpCustomLineCap;
// A cached bitmap is tied to the graphics it was created with, and GdipDrawCachedBitmap draws it
// onto a graphics at integer coordinates.
struct GpCachedBitmap;
using GpSolidFill = GpBrush;
using GpHatch = GpBrush;
using GpTexture = GpBrush;
using GpLineGradient = GpBrush;
using GpPathGradient = GpBrush;
using GpBitmap = GpImage;

using DrawImageAbort = BOOL(WINAPI*)(void*);
using GetThumbnailImageAbort = BOOL(WINAPI*)(void*);

// Passed to GdiplusStartup. The defaults make a default-constructed input a complete request,
// which is exactly what the session sends.
struct GdiplusStartupInput {
  // The GDI+ interface version the start-up requests.
  UINT32 GdiplusVersion = 1;
  // No debug callback is passed.
  void* DebugEventCallback = nullptr;
  // Left FALSE, so GDI+ runs its own background thread. Setting it to TRUE would require calling
  // the hooks that GdiplusStartupOutput returns, which the session never does.
  BOOL SuppressBackgroundThread = FALSE;
  // FALSE allows codecs registered outside GDI+ to be used.
  BOOL SuppressExternalCodecs = FALSE;
};
// Filled by GdiplusStartup. Its hooks are only needed when the background thread is suppressed.
struct GdiplusStartupOutput {
  // Registers the caller's notification handling and returns a token through its argument; that
  // token belongs to NotificationUnhook, not to GdiplusShutdown.
  Status(WINAPI* NotificationHook)(ULONG_PTR* Token) = nullptr;
  // Takes back the registration made by NotificationHook, given the token that call returned.
  void(WINAPI* NotificationUnhook)(ULONG_PTR Token) = nullptr;
};

// ---------------------------------------------------------------- entry points
// X(name, result, (parameter types)); results are Status unless stated.
#define QUORVEL_GDIPLUS_FUNCTIONS(X)                                                                                   \
  X(GdiplusStartup, Status, (ULONG_PTR*, const GdiplusStartupInput*, GdiplusStartupOutput*))                           \
  X(GdiplusShutdown, void, (ULONG_PTR))                                                                                \
  X(GdipAlloc, void*, (SIZE_T))                                                                                        \
  X(GdipFree, void, (void*))                                                                                           \
  /* graphics */                                                                                                       \
  X(GdipCreateFromHDC, Status, (HDC, GpGraphics**))                                                                    \
  X(GdipGetImageGraphicsContext, Status, (GpImage*, GpGraphics**))                                                     \
  X(GdipDeleteGraphics, Status, (GpGraphics*))                                                                         \
  X(GdipFlush, Status, (GpGraphics*, FlushIntention))                                                                  \
  X(GdipGraphicsClear, Status, (GpGraphics*, ARGB))                                                                    \
  X(GdipGetDC, Status, (GpGraphics*, HDC*))                                                                            \
  X(GdipReleaseDC, Status, (GpGraphics*, HDC))                                                                         \
  X(GdipSetTextRenderingHint, Status, (GpGraphics*, TextRenderingHint))                                                \
  X(GdipGetTextRenderingHint, Status, (GpGraphics*, TextRenderingHint*))                                               \
  X(GdipSetSmoothingMode, Status, (GpGraphics*, INT))                                                                  \
  X(GdipGetSmoothingMode, Status, (GpGraphics*, INT*))                                                                 \
  X(GdipSetCompositingQuality, Status, (GpGraphics*, INT))                                                             \
  X(GdipGetCompositingQuality, Status, (GpGraphics*, INT*))                                                            \
  X(GdipSetWorldTransform, Status, (GpGraphics*, GpMatrix*))                                                           \
  X(GdipResetWorldTransform, Status, (GpGraphics*))                                                                    \
  X(GdipMultiplyWorldTransform, Status, (GpGraphics*, const GpMatrix*, MatrixOrder))                                   \
  X(GdipTranslateWorldTransform, Status, (GpGraphics*, REAL, REAL, MatrixOrder))                                       \
  X(GdipRotateWorldTransform, Status, (GpGraphics*, REAL, MatrixOrder))                                                \
  X(GdipScaleWorldTransform, Status, (GpGraphics*, REAL, REAL, MatrixOrder))                                           \
  X(GdipDrawPath, Status, (GpGraphics*, GpPen*, GpPath*))                                                              \
  X(GdipFillPath, Status, (GpGraphics*, GpBrush*, GpPath*))                                                            \
  X(GdipFillRectangle, Status, (GpGraphics*, GpBrush*, REAL, REAL, REAL, REAL))                                        \
  X(GdipDrawRectangle, Status, (GpGraphics*, GpPen*, REAL, REAL, REAL, REAL))                                          \
  X(GdipDrawLine, Status, (GpGraphics*, GpPen*, REAL, REAL, REAL, REAL))                                               \
  X(GdipDrawArc, Status, (GpGraphics*, GpPen*, REAL, REAL, REAL, REAL, REAL, REAL))                                    \
  X(GdipDrawEllipse, Status, (GpGraphics*, GpPen*, REAL, REAL, REAL, REAL))                                            \
  X(GdipDrawEllipseI, Status, (GpGraphics*, GpPen*, INT, INT, INT, INT))                                               \
  X(GdipFillEllipse, Status, (GpGraphics*, GpBrush*, REAL, REAL, REAL, REAL))                                          \
  X(GdipFillEllipseI, Status, (GpGraphics*, GpBrush*, INT, INT, INT, INT))                                             \
  X(GdipFillPolygon, Status, (GpGraphics*, GpBrush*, const GpPointF*, INT, FillMode))                                  \
  X(GdipFillPolygonI, Status, (GpGraphics*, GpBrush*, const GpPoint*, INT, FillMode))                                  \
  X(GdipDrawImageI, Status, (GpGraphics*, GpImage*, INT, INT))                                                         \
  X(GdipDrawImageRect, Status, (GpGraphics*, GpImage*, REAL, REAL, REAL, REAL))                                        \
  X(GdipDrawImageRectRect, Status,                                                                                     \
    (GpGraphics*, GpImage*, REAL, REAL, REAL, REAL, REAL, REAL, REAL, REAL, Unit_, const GpImageAttributes*,           \
     DrawImageAbort, void*))                                                                                           \
  X(GdipSetClipRegion, Status, (GpGraphics*, GpRegion*, CombineMode))                                                  \
  X(GdipSetClipPath, Status, (GpGraphics*, GpPath*, CombineMode))                                                      \
  X(GdipSetClipRect, Status, (GpGraphics*, REAL, REAL, REAL, REAL, CombineMode))                                       \
  X(GdipResetClip, Status, (GpGraphics*))                                                                              \
  X(GdipMeasureString, Status,                                                                                         \
    (GpGraphics*, const WCHAR*, INT, const GpFont*, const GpRectF*, const GpStringFormat*, GpRectF*, INT*, INT*))      \
  X(GdipDrawString, Status,                                                                                            \
    (GpGraphics*, const WCHAR*, INT, const GpFont*, const GpRectF*, const GpStringFormat*, const GpBrush*))            \
  /* pens */                                                                                                           \
  X(GdipCreatePen1, Status, (ARGB, REAL, Unit_, GpPen**))                                                              \
  X(GdipCreatePen2, Status, (GpBrush*, REAL, Unit_, GpPen**))                                                          \
  X(GdipDeletePen, Status, (GpPen*))                                                                                   \
  X(GdipSetPenBrushFill, Status, (GpPen*, GpBrush*))                                                                   \
  X(GdipGetPenBrushFill, Status, (GpPen*, GpBrush**))                                                                  \
  X(GdipSetPenDashStyle, Status, (GpPen*, DashStyle))                                                                  \
  X(GdipGetPenDashStyle, Status, (GpPen*, DashStyle*))                                                                 \
  X(GdipSetPenEndCap, Status, (GpPen*, INT))                                                                           \
  X(GdipGetPenFillType, Status, (GpPen*, INT*))                                                                        \
  /* brushes */                                                                                                        \
  X(GdipDeleteBrush, Status, (GpBrush*))                                                                               \
  X(GdipCreateSolidFill, Status, (ARGB, GpSolidFill**))                                                                \
  X(GdipSetSolidFillColor, Status, (GpSolidFill*, ARGB))                                                               \
  X(GdipGetSolidFillColor, Status, (GpSolidFill*, ARGB*))                                                              \
  X(GdipCreateHatchBrush, Status, (HatchStyle, ARGB, ARGB, GpHatch**))                                                 \
  X(GdipGetHatchStyle, Status, (GpHatch*, HatchStyle*))                                                                \
  X(GdipGetHatchForegroundColor, Status, (GpHatch*, ARGB*))                                                            \
  X(GdipGetHatchBackgroundColor, Status, (GpHatch*, ARGB*))                                                            \
  X(GdipCreateLineBrush, Status, (const GpPointF*, const GpPointF*, ARGB, ARGB, WrapMode, GpLineGradient**))           \
  X(GdipCreateLineBrushI, Status, (const GpPoint*, const GpPoint*, ARGB, ARGB, WrapMode, GpLineGradient**))            \
  X(GdipCreateLineBrushFromRect, Status, (const GpRectF*, ARGB, ARGB, LinearGradientMode, WrapMode, GpLineGradient**)) \
  X(GdipCreateLineBrushFromRectI, Status, (const GpRect*, ARGB, ARGB, LinearGradientMode, WrapMode, GpLineGradient**)) \
  X(GdipCreateLineBrushFromRectWithAngle, Status,                                                                      \
    (const GpRectF*, ARGB, ARGB, REAL, BOOL, WrapMode, GpLineGradient**))                                              \
  X(GdipCreateLineBrushFromRectWithAngleI, Status,                                                                     \
    (const GpRect*, ARGB, ARGB, REAL, BOOL, WrapMode, GpLineGradient**))                                               \
  X(GdipSetLineGammaCorrection, Status, (GpLineGradient*, BOOL))                                                       \
  X(GdipSetLinePresetBlend, Status, (GpLineGradient*, const ARGB*, const REAL*, INT))                                  \
  X(GdipCreatePathGradientFromPath, Status, (const GpPath*, GpPathGradient**))                                         \
  X(GdipSetPathGradientWrapMode, Status, (GpPathGradient*, WrapMode))                                                  \
  X(GdipSetPathGradientGammaCorrection, Status, (GpPathGradient*, BOOL))                                               \
  X(GdipSetPathGradientPresetBlend, Status, (GpPathGradient*, const ARGB*, const REAL*, INT))                          \
  X(GdipGetPathGradientCenterColor, Status, (GpPathGradient*, ARGB*))                                                  \
  X(GdipSetPathGradientCenterColor, Status, (GpPathGradient*, ARGB))                                                   \
  X(GdipGetPathGradientPointCount, Status, (GpPathGradient*, INT*))                                                    \
  X(GdipGetPathGradientCenterPoint, Status, (GpPathGradient*, GpPointF*))                                              \
  X(GdipSetPathGradientCenterPoint, Status, (GpPathGradient*, const GpPointF*))                                        \
  X(GdipGetPathGradientCenterPointI, Status, (GpPathGradient*, GpPoint*))                                              \
  X(GdipSetPathGradientCenterPointI, Status, (GpPathGradient*, const GpPoint*))                                        \
  X(GdipGetPathGradientSurroundColorCount, Status, (GpPathGradient*, INT*))                                            \
  X(GdipGetPathGradientSurroundColorsWithCount, Status, (GpPathGradient*, ARGB*, INT*))                                \
  X(GdipSetPathGradientSurroundColorsWithCount, Status, (GpPathGradient*, const ARGB*, INT*))                          \
  X(GdipCreateTexture, Status, (GpImage*, WrapMode, GpTexture**))                                                      \
  X(GdipCreateTexture2, Status, (GpImage*, WrapMode, REAL, REAL, REAL, REAL, GpTexture**))                             \
  X(GdipCreateTexture2I, Status, (GpImage*, WrapMode, INT, INT, INT, INT, GpTexture**))                                \
  X(GdipCreateTextureIA, Status, (GpImage*, const GpImageAttributes*, REAL, REAL, REAL, REAL, GpTexture**))            \
  X(GdipCreateTextureIAI, Status, (GpImage*, const GpImageAttributes*, INT, INT, INT, INT, GpTexture**))               \
  X(GdipSetTextureTransform, Status, (GpTexture*, const GpMatrix*))                                                    \
  X(GdipGetTextureTransform, Status, (GpTexture*, GpMatrix*))                                                          \
  X(GdipMultiplyTextureTransform, Status, (GpTexture*, const GpMatrix*, MatrixOrder))                                  \
  X(GdipResetTextureTransform, Status, (GpTexture*))                                                                   \
  X(GdipTranslateTextureTransform, Status, (GpTexture*, REAL, REAL, MatrixOrder))                                      \
  X(GdipScaleTextureTransform, Status, (GpTexture*, REAL, REAL, MatrixOrder))                                          \
  X(GdipRotateTextureTransform, Status, (GpTexture*, REAL, MatrixOrder))                                               \
  X(GdipSetTextureWrapMode, Status, (GpTexture*, WrapMode))                                                            \
  X(GdipGetTextureWrapMode, Status, (GpTexture*, WrapMode*))                                                           \
  X(GdipGetTextureImage, Status, (GpTexture*, GpImage**))                                                              \
  /* paths */                                                                                                          \
  X(GdipCreatePath, Status, (FillMode, GpPath**))                                                                      \
  X(GdipDeletePath, Status, (GpPath*))                                                                                 \
  X(GdipResetPath, Status, (GpPath*))                                                                                  \
  X(GdipClosePathFigure, Status, (GpPath*))                                                                            \
  X(GdipAddPathLine, Status, (GpPath*, REAL, REAL, REAL, REAL))                                                        \
  X(GdipAddPathLine2I, Status, (GpPath*, const GpPoint*, INT))                                                         \
  X(GdipAddPathRectangle, Status, (GpPath*, REAL, REAL, REAL, REAL))                                                   \
  X(GdipAddPathRectangleI, Status, (GpPath*, INT, INT, INT, INT))                                                      \
  X(GdipAddPathArc, Status, (GpPath*, REAL, REAL, REAL, REAL, REAL, REAL))                                             \
  X(GdipAddPathEllipse, Status, (GpPath*, REAL, REAL, REAL, REAL))                                                     \
  X(GdipAddPathPie, Status, (GpPath*, REAL, REAL, REAL, REAL, REAL, REAL))                                             \
  X(GdipAddPathPolygon, Status, (GpPath*, const GpPointF*, INT))                                                       \
  X(GdipAddPathPolygonI, Status, (GpPath*, const GpPoint*, INT))                                                       \
  X(GdipAddPathCurve, Status, (GpPath*, const GpPointF*, INT))                                                         \
  X(GdipAddPathCurveI, Status, (GpPath*, const GpPoint*, INT))                                                         \
  X(GdipAddPathCurve2I, Status, (GpPath*, const GpPoint*, INT, REAL))                                                  \
  X(GdipAddPathBezier, Status, (GpPath*, REAL, REAL, REAL, REAL, REAL, REAL, REAL, REAL))                              \
  X(GdipAddPathString, Status,                                                                                         \
    (GpPath*, const WCHAR*, INT, const GpFontFamily*, INT, REAL, const GpRectF*, const GpStringFormat*))               \
  /* matrices */                                                                                                       \
  X(GdipCreateMatrix, Status, (GpMatrix**))                                                                            \
  X(GdipCreateMatrix2, Status, (REAL, REAL, REAL, REAL, REAL, REAL, GpMatrix**))                                       \
  X(GdipCreateMatrix3, Status, (const GpRectF*, const GpPointF*, GpMatrix**))                                          \
  X(GdipCreateMatrix3I, Status, (const GpRect*, const GpPoint*, GpMatrix**))                                           \
  X(GdipCloneMatrix, Status, (GpMatrix*, GpMatrix**))                                                                  \
  X(GdipDeleteMatrix, Status, (GpMatrix*))                                                                             \
  X(GdipGetMatrixElements, Status, (const GpMatrix*, REAL*))                                                           \
  X(GdipSetMatrixElements, Status, (GpMatrix*, REAL, REAL, REAL, REAL, REAL, REAL))                                    \
  X(GdipMultiplyMatrix, Status, (GpMatrix*, GpMatrix*, MatrixOrder))                                                   \
  X(GdipTranslateMatrix, Status, (GpMatrix*, REAL, REAL, MatrixOrder))                                                 \
  X(GdipScaleMatrix, Status, (GpMatrix*, REAL, REAL, MatrixOrder))                                                     \
  X(GdipRotateMatrix, Status, (GpMatrix*, REAL, MatrixOrder))                                                          \
  X(GdipShearMatrix, Status, (GpMatrix*, REAL, REAL, MatrixOrder))                                                     \
  X(GdipInvertMatrix, Status, (GpMatrix*))                                                                             \
  X(GdipTransformMatrixPoints, Status, (GpMatrix*, GpPointF*, INT))                                                    \
  X(GdipTransformMatrixPointsI, Status, (GpMatrix*, GpPoint*, INT))                                                    \
  X(GdipVectorTransformMatrixPoints, Status, (GpMatrix*, GpPointF*, INT))                                              \
  X(GdipVectorTransformMatrixPointsI, Status, (GpMatrix*, GpPoint*, INT))                                              \
  X(GdipIsMatrixInvertible, Status, (const GpMatrix*, BOOL*))                                                          \
  X(GdipIsMatrixIdentity, Status, (const GpMatrix*, BOOL*))                                                            \
  /* string formats */                                                                                                 \
  X(GdipCreateStringFormat, Status, (INT, LANGID, GpStringFormat**))                                                   \
  X(GdipCloneStringFormat, Status, (const GpStringFormat*, GpStringFormat**))                                          \
  X(GdipDeleteStringFormat, Status, (GpStringFormat*))                                                                 \
  X(GdipSetStringFormatAlign, Status, (GpStringFormat*, StringAlignment))                                              \
  X(GdipGetStringFormatAlign, Status, (GpStringFormat*, StringAlignment*))                                             \
  X(GdipSetStringFormatLineAlign, Status, (GpStringFormat*, StringAlignment))                                          \
  X(GdipGetStringFormatLineAlign, Status, (GpStringFormat*, StringAlignment*))                                         \
  X(GdipSetStringFormatFlags, Status, (GpStringFormat*, INT))                                                          \
  X(GdipGetStringFormatFlags, Status, (GpStringFormat*, INT*))                                                         \
  X(GdipSetStringFormatTrimming, Status, (GpStringFormat*, StringTrimming))                                            \
  X(GdipGetStringFormatTrimming, Status, (GpStringFormat*, StringTrimming*))                                           \
  X(GdipSetStringFormatHotkeyPrefix, Status, (GpStringFormat*, INT))                                                   \
  X(GdipGetStringFormatHotkeyPrefix, Status, (GpStringFormat*, INT*))                                                  \
  /* regions */                                                                                                        \
  X(GdipCreateRegionRect, Status, (const GpRectF*, GpRegion**))                                                        \
  X(GdipCreateRegionPath, Status, (GpPath*, GpRegion**))                                                               \
  X(GdipDeleteRegion, Status, (GpRegion*))                                                                             \
  X(GdipCombineRegionPath, Status, (GpRegion*, GpPath*, CombineMode))                                                  \
  X(GdipCombineRegionRegion, Status, (GpRegion*, GpRegion*, CombineMode))                                              \
  /* fonts */                                                                                                          \
  X(GdipCreateFontFamilyFromName, Status, (const WCHAR*, GpFontCollection*, GpFontFamily**))                           \
  X(GdipCloneFontFamily, Status, (GpFontFamily*, GpFontFamily**))                                                      \
  X(GdipDeleteFontFamily, Status, (GpFontFamily*))                                                                     \
  X(GdipGetFamilyName, Status, (const GpFontFamily*, WCHAR*, LANGID))                                                  \
  X(GdipGetGenericFontFamilySansSerif, Status, (GpFontFamily**))                                                       \
  X(GdipGetGenericFontFamilySerif, Status, (GpFontFamily**))                                                           \
  X(GdipGetGenericFontFamilyMonospace, Status, (GpFontFamily**))                                                       \
  X(GdipNewInstalledFontCollection, Status, (GpFontCollection**))                                                      \
  X(GdipGetFontCollectionFamilyCount, Status, (GpFontCollection*, INT*))                                               \
  X(GdipGetFontCollectionFamilyList, Status, (GpFontCollection*, INT, GpFontFamily**, INT*))                           \
  X(GdipCreateFont, Status, (const GpFontFamily*, REAL, INT, Unit_, GpFont**))                                         \
  X(GdipDeleteFont, Status, (GpFont*))                                                                                 \
  X(GdipGetFontSize, Status, (GpFont*, REAL*))                                                                         \
  X(GdipGetFontStyle, Status, (GpFont*, INT*))                                                                         \
  X(GdipGetFamily, Status, (GpFont*, GpFontFamily**))                                                                  \
  /* images */                                                                                                         \
  X(GdipLoadImageFromFile, Status, (const WCHAR*, GpImage**))                                                          \
  X(GdipLoadImageFromFileICM, Status, (const WCHAR*, GpImage**))                                                       \
  X(GdipLoadImageFromStream, Status, (IStream*, GpImage**))                                                            \
  X(GdipLoadImageFromStreamICM, Status, (IStream*, GpImage**))                                                         \
  X(GdipDisposeImage, Status, (GpImage*))                                                                              \
  X(GdipGetImageWidth, Status, (GpImage*, UINT*))                                                                      \
  X(GdipGetImageHeight, Status, (GpImage*, UINT*))                                                                     \
  X(GdipGetImagePixelFormat, Status, (GpImage*, PixelFormat*))                                                         \
  X(GdipGetImageRawFormat, Status, (GpImage*, GUID*))                                                                  \
  X(GdipGetImageThumbnail, Status, (GpImage*, UINT, UINT, GpImage**, GetThumbnailImageAbort, void*))                   \
  X(GdipSaveImageToFile, Status, (GpImage*, const WCHAR*, const CLSID*, const EncoderParameters*))                     \
  X(GdipSaveImageToStream, Status, (GpImage*, IStream*, const CLSID*, const EncoderParameters*))                       \
  X(GdipSaveAddImage, Status, (GpImage*, GpImage*, const EncoderParameters*))                                          \
  X(GdipImageRotateFlip, Status, (GpImage*, RotateFlipType))                                                           \
  X(GdipGetImageEncodersSize, Status, (UINT*, UINT*))                                                                  \
  X(GdipGetImageEncoders, Status, (UINT, UINT, ImageCodecInfo*))                                                       \
  X(GdipCreateBitmapFromStream, Status, (IStream*, GpBitmap**))                                                        \
  X(GdipCreateBitmapFromStreamICM, Status, (IStream*, GpBitmap**))                                                     \
  X(GdipCreateBitmapFromScan0, Status, (INT, INT, INT, PixelFormat, BYTE*, GpBitmap**))                                \
  X(GdipCreateBitmapFromHBITMAP, Status, (HBITMAP, HPALETTE, GpBitmap**))                                              \
  X(GdipCreateHBITMAPFromBitmap, Status, (GpBitmap*, HBITMAP*, ARGB))                                                  \
  X(GdipBitmapGetPixel, Status, (GpBitmap*, INT, INT, ARGB*))                                                          \
  X(GdipBitmapSetPixel, Status, (GpBitmap*, INT, INT, ARGB))                                                           \
  X(GdipBitmapLockBits, Status, (GpBitmap*, const GpRect*, UINT, PixelFormat, BitmapData*))                            \
  X(GdipBitmapUnlockBits, Status, (GpBitmap*, BitmapData*))                                                            \
  /* image attributes */                                                                                               \
  X(GdipCreateImageAttributes, Status, (GpImageAttributes**))                                                          \
  X(GdipCloneImageAttributes, Status, (const GpImageAttributes*, GpImageAttributes**))                                 \
  X(GdipDisposeImageAttributes, Status, (GpImageAttributes*))                                                          \
  X(GdipSetImageAttributesToIdentity, Status, (GpImageAttributes*, ColorAdjustType))                                   \
  X(GdipResetImageAttributes, Status, (GpImageAttributes*, ColorAdjustType))                                           \
  X(GdipSetImageAttributesColorMatrix, Status,                                                                         \
    (GpImageAttributes*, ColorAdjustType, BOOL, const ColorMatrix*, const ColorMatrix*, ColorMatrixFlags))             \
  X(GdipSetImageAttributesThreshold, Status, (GpImageAttributes*, ColorAdjustType, BOOL, REAL))                        \
  X(GdipSetImageAttributesGamma, Status, (GpImageAttributes*, ColorAdjustType, BOOL, REAL))                            \
  X(GdipSetImageAttributesNoOp, Status, (GpImageAttributes*, ColorAdjustType, BOOL))                                   \
  X(GdipSetImageAttributesColorKeys, Status, (GpImageAttributes*, ColorAdjustType, BOOL, ARGB, ARGB))                  \
  X(GdipSetImageAttributesOutputChannel, Status, (GpImageAttributes*, ColorAdjustType, BOOL, ColorChannelFlags))       \
  X(GdipSetImageAttributesOutputChannelColorProfile, Status,                                                           \
    (GpImageAttributes*, ColorAdjustType, BOOL, const WCHAR*))                                                         \
  X(GdipSetImageAttributesRemapTable, Status, (GpImageAttributes*, ColorAdjustType, BOOL, UINT, const ColorMap*))      \
  X(GdipSetImageAttributesWrapMode, Status, (GpImageAttributes*, WrapMode, ARGB, BOOL))                                \
  X(GdipGetImageAttributesAdjustedPalette, Status, (GpImageAttributes*, ColorPalette*, ColorAdjustType))               \
  /* what the drawing layer's wrappers add */                                                                          \
  X(GdipGetWorldTransform, Status, (GpGraphics*, GpMatrix*))                                                           \
  X(GdipSaveGraphics, Status, (GpGraphics*, UINT*))                                                                    \
  X(GdipRestoreGraphics, Status, (GpGraphics*, UINT))                                                                  \
  X(GdipDrawLines, Status, (GpGraphics*, GpPen*, const GpPointF*, INT))                                                \
  X(GdipDrawPolygon, Status, (GpGraphics*, GpPen*, const GpPointF*, INT))                                              \
  X(GdipSetPenWidth, Status, (GpPen*, REAL))                                                                           \
  X(GdipGetPenWidth, Status, (GpPen*, REAL*))                                                                          \
  X(GdipSetPenColor, Status, (GpPen*, ARGB))                                                                           \
  X(GdipGetPenColor, Status, (GpPen*, ARGB*))                                                                          \
  X(GdipSetPenCustomStartCap, Status, (GpPen*, GpCustomLineCap*))                                                      \
  X(GdipSetPenCustomEndCap, Status, (GpPen*, GpCustomLineCap*))                                                        \
  X(GdipGetPenCustomStartCap, Status, (GpPen*, GpCustomLineCap**))                                                     \
  X(GdipGetPenCustomEndCap, Status, (GpPen*, GpCustomLineCap**))                                                       \
  X(GdipGetImageType, Status, (GpImage*, ImageType*))                                                                  \
  X(GdipStartPathFigure, Status, (GpPath*))                                                                            \
  X(GdipGetPointCount, Status, (GpPath*, INT*))                                                                        \
  X(GdipGetPathData, Status, (GpPath*, GpPathData*))                                                                   \
  X(GdipGetPathWorldBounds, Status, (GpPath*, GpRectF*, const GpMatrix*, const GpPen*))                                \
  X(GdipStringFormatGetGenericDefault, Status, (GpStringFormat**))                                                     \
  X(GdipStringFormatGetGenericTypographic, Status, (GpStringFormat**))                                                 \
  X(GdipCreateCustomLineCap, Status, (GpPath*, GpPath*, INT, REAL, GpCustomLineCap**))                                 \
  X(GdipDeleteCustomLineCap, Status, (GpCustomLineCap*))                                                               \
  X(GdipCloneCustomLineCap, Status, (GpCustomLineCap*, GpCustomLineCap**))                                             \
  X(GdipSetCustomLineCapStrokeCaps, Status, (GpCustomLineCap*, INT, INT))                                              \
  X(GdipGetCustomLineCapStrokeCaps, Status, (GpCustomLineCap*, INT*, INT*))                                            \
  X(GdipSetCustomLineCapStrokeJoin, Status, (GpCustomLineCap*, LineJoin))                                              \
  X(GdipGetCustomLineCapStrokeJoin, Status, (GpCustomLineCap*, LineJoin*))                                             \
  X(GdipSetCustomLineCapBaseCap, Status, (GpCustomLineCap*, INT))                                                      \
  X(GdipGetCustomLineCapBaseCap, Status, (GpCustomLineCap*, INT*))                                                     \
  X(GdipSetCustomLineCapBaseInset, Status, (GpCustomLineCap*, REAL))                                                   \
  X(GdipGetCustomLineCapBaseInset, Status, (GpCustomLineCap*, REAL*))                                                  \
  X(GdipSetCustomLineCapWidthScale, Status, (GpCustomLineCap*, REAL))                                                  \
  X(GdipGetCustomLineCapWidthScale, Status, (GpCustomLineCap*, REAL*))                                                 \
  X(GdipCreateCachedBitmap, Status, (GpBitmap*, GpGraphics*, GpCachedBitmap**))                                        \
  X(GdipDeleteCachedBitmap, Status, (GpCachedBitmap*))                                                                 \
  X(GdipDrawCachedBitmap, Status, (GpGraphics*, GpCachedBitmap*, INT, INT))                                            \
  /* the rest of the wrapper family */                                                                                 \
  X(GdipAddPathArcI, Status, (GpPath*, INT, INT, INT, INT, REAL, REAL))                                                \
  X(GdipAddPathBezierI, Status, (GpPath*, INT, INT, INT, INT, INT, INT, INT, INT))                                     \
  X(GdipAddPathBeziers, Status, (GpPath*, const GpPointF*, INT))                                                       \
  X(GdipAddPathBeziersI, Status, (GpPath*, const GpPoint*, INT))                                                       \
  X(GdipAddPathClosedCurve, Status, (GpPath*, const GpPointF*, INT))                                                   \
  X(GdipAddPathClosedCurve2, Status, (GpPath*, const GpPointF*, INT, REAL))                                            \
  X(GdipAddPathClosedCurve2I, Status, (GpPath*, const GpPoint*, INT, REAL))                                            \
  X(GdipAddPathClosedCurveI, Status, (GpPath*, const GpPoint*, INT))                                                   \
  X(GdipAddPathCurve2, Status, (GpPath*, const GpPointF*, INT, REAL))                                                  \
  X(GdipAddPathCurve3, Status, (GpPath*, const GpPointF*, INT, INT, INT, REAL))                                        \
  X(GdipAddPathCurve3I, Status, (GpPath*, const GpPoint*, INT, INT, INT, REAL))                                        \
  X(GdipAddPathEllipseI, Status, (GpPath*, INT, INT, INT, INT))                                                        \
  X(GdipAddPathLine2, Status, (GpPath*, const GpPointF*, INT))                                                         \
  X(GdipAddPathLineI, Status, (GpPath*, INT, INT, INT, INT))                                                           \
  X(GdipAddPathPath, Status, (GpPath*, const GpPath*, BOOL))                                                           \
  X(GdipAddPathPieI, Status, (GpPath*, INT, INT, INT, INT, REAL, REAL))                                                \
  X(GdipAddPathRectangles, Status, (GpPath*, const GpRectF*, INT))                                                     \
  X(GdipAddPathRectanglesI, Status, (GpPath*, const GpRect*, INT))                                                     \
  X(GdipAddPathStringI, Status,                                                                                        \
    (GpPath*, const WCHAR*, INT, const GpFontFamily*, INT, REAL, const GpRect*, const GpStringFormat*))                \
  X(GdipBeginContainer, Status, (GpGraphics*, const GpRectF*, const GpRectF*, Unit_, UINT*))                           \
  X(GdipBeginContainer2, Status, (GpGraphics*, UINT*))                                                                 \
  X(GdipBeginContainerI, Status, (GpGraphics*, const GpRect*, const GpRect*, Unit_, UINT*))                            \
  X(GdipClearPathMarkers, Status, (GpPath*))                                                                           \
  X(GdipCloneBrush, Status, (GpBrush*, GpBrush**))                                                                     \
  X(GdipCloneFont, Status, (GpFont*, GpFont**))                                                                        \
  X(GdipClonePath, Status, (GpPath*, GpPath**))                                                                        \
  X(GdipClonePen, Status, (GpPen*, GpPen**))                                                                           \
  X(GdipCloneRegion, Status, (GpRegion*, GpRegion**))                                                                  \
  X(GdipClosePathFigures, Status, (GpPath*))                                                                           \
  X(GdipCombineRegionRect, Status, (GpRegion*, const GpRectF*, CombineMode))                                           \
  X(GdipCombineRegionRectI, Status, (GpRegion*, const GpRect*, CombineMode))                                           \
  X(GdipComment, Status, (GpGraphics*, UINT, const BYTE*))                                                             \
  X(GdipCreateFontFromDC, Status, (HDC, GpFont**))                                                                     \
  X(GdipCreateFontFromLogfontA, Status, (HDC, const LOGFONTA*, GpFont**))                                              \
  X(GdipCreateFontFromLogfontW, Status, (HDC, const LOGFONTW*, GpFont**))                                              \
  X(GdipCreateFromHDC2, Status, (HDC, HANDLE, GpGraphics**))                                                           \
  X(GdipCreateFromHWND, Status, (HWND, GpGraphics**))                                                                  \
  X(GdipCreateFromHWNDICM, Status, (HWND, GpGraphics**))                                                               \
  X(GdipCreatePath2, Status, (const GpPointF*, const BYTE*, INT, FillMode, GpPath**))                                  \
  X(GdipCreatePath2I, Status, (const GpPoint*, const BYTE*, INT, FillMode, GpPath**))                                  \
  X(GdipCreateRegion, Status, (GpRegion**))                                                                            \
  X(GdipCreateRegionHrgn, Status, (HRGN, GpRegion**))                                                                  \
  X(GdipCreateRegionRectI, Status, (const GpRect*, GpRegion**))                                                        \
  X(GdipCreateRegionRgnData, Status, (const BYTE*, INT, GpRegion**))                                                   \
  X(GdipDrawArcI, Status, (GpGraphics*, GpPen*, INT, INT, INT, INT, REAL, REAL))                                       \
  X(GdipDrawBezier, Status, (GpGraphics*, GpPen*, REAL, REAL, REAL, REAL, REAL, REAL, REAL, REAL))                     \
  X(GdipDrawBezierI, Status, (GpGraphics*, GpPen*, INT, INT, INT, INT, INT, INT, INT, INT))                            \
  X(GdipDrawBeziers, Status, (GpGraphics*, GpPen*, const GpPointF*, INT))                                              \
  X(GdipDrawBeziersI, Status, (GpGraphics*, GpPen*, const GpPoint*, INT))                                              \
  X(GdipDrawClosedCurve, Status, (GpGraphics*, GpPen*, const GpPointF*, INT))                                          \
  X(GdipDrawClosedCurve2, Status, (GpGraphics*, GpPen*, const GpPointF*, INT, REAL))                                   \
  X(GdipDrawClosedCurve2I, Status, (GpGraphics*, GpPen*, const GpPoint*, INT, REAL))                                   \
  X(GdipDrawClosedCurveI, Status, (GpGraphics*, GpPen*, const GpPoint*, INT))                                          \
  X(GdipDrawCurve, Status, (GpGraphics*, GpPen*, const GpPointF*, INT))                                                \
  X(GdipDrawCurve2, Status, (GpGraphics*, GpPen*, const GpPointF*, INT, REAL))                                         \
  X(GdipDrawCurve2I, Status, (GpGraphics*, GpPen*, const GpPoint*, INT, REAL))                                         \
  X(GdipDrawCurve3, Status, (GpGraphics*, GpPen*, const GpPointF*, INT, INT, INT, REAL))                               \
  X(GdipDrawCurve3I, Status, (GpGraphics*, GpPen*, const GpPoint*, INT, INT, INT, REAL))                               \
  X(GdipDrawCurveI, Status, (GpGraphics*, GpPen*, const GpPoint*, INT))                                                \
  X(GdipDrawDriverString, Status,                                                                                      \
    (GpGraphics*, const UINT16*, INT, const GpFont*, const GpBrush*, const GpPointF*, INT, const GpMatrix*))           \
  X(GdipDrawImage, Status, (GpGraphics*, GpImage*, REAL, REAL))                                                        \
  X(GdipDrawImagePointRect, Status, (GpGraphics*, GpImage*, REAL, REAL, REAL, REAL, REAL, REAL, Unit_))                \
  X(GdipDrawImagePointRectI, Status, (GpGraphics*, GpImage*, INT, INT, INT, INT, INT, INT, Unit_))                     \
  X(GdipDrawImagePoints, Status, (GpGraphics*, GpImage*, const GpPointF*, INT))                                        \
  X(GdipDrawImagePointsI, Status, (GpGraphics*, GpImage*, const GpPoint*, INT))                                        \
  X(GdipDrawImageRectI, Status, (GpGraphics*, GpImage*, INT, INT, INT, INT))                                           \
  X(GdipDrawLineI, Status, (GpGraphics*, GpPen*, INT, INT, INT, INT))                                                  \
  X(GdipDrawLinesI, Status, (GpGraphics*, GpPen*, const GpPoint*, INT))                                                \
  X(GdipDrawPie, Status, (GpGraphics*, GpPen*, REAL, REAL, REAL, REAL, REAL, REAL))                                    \
  X(GdipDrawPieI, Status, (GpGraphics*, GpPen*, INT, INT, INT, INT, REAL, REAL))                                       \
  X(GdipDrawPolygonI, Status, (GpGraphics*, GpPen*, const GpPoint*, INT))                                              \
  X(GdipDrawRectangleI, Status, (GpGraphics*, GpPen*, INT, INT, INT, INT))                                             \
  X(GdipDrawRectangles, Status, (GpGraphics*, GpPen*, const GpRectF*, INT))                                            \
  X(GdipDrawRectanglesI, Status, (GpGraphics*, GpPen*, const GpRect*, INT))                                            \
  X(GdipEndContainer, Status, (GpGraphics*, UINT))                                                                     \
  X(GdipFillClosedCurve, Status, (GpGraphics*, GpBrush*, const GpPointF*, INT))                                        \
  X(GdipFillClosedCurve2, Status, (GpGraphics*, GpBrush*, const GpPointF*, INT, REAL, FillMode))                       \
  X(GdipFillClosedCurve2I, Status, (GpGraphics*, GpBrush*, const GpPoint*, INT, REAL, FillMode))                       \
  X(GdipFillClosedCurveI, Status, (GpGraphics*, GpBrush*, const GpPoint*, INT))                                        \
  X(GdipFillPie, Status, (GpGraphics*, GpBrush*, REAL, REAL, REAL, REAL, REAL, REAL))                                  \
  X(GdipFillPieI, Status, (GpGraphics*, GpBrush*, INT, INT, INT, INT, REAL, REAL))                                     \
  X(GdipFillRectangleI, Status, (GpGraphics*, GpBrush*, INT, INT, INT, INT))                                           \
  X(GdipFillRectangles, Status, (GpGraphics*, GpBrush*, const GpRectF*, INT))                                          \
  X(GdipFillRectanglesI, Status, (GpGraphics*, GpBrush*, const GpRect*, INT))                                          \
  X(GdipFillRegion, Status, (GpGraphics*, GpBrush*, GpRegion*))                                                        \
  X(GdipFlattenPath, Status, (GpPath*, GpMatrix*, REAL))                                                               \
  X(GdipGetBrushType, Status, (GpBrush*, BrushType*))                                                                  \
  X(GdipGetCellAscent, Status, (const GpFontFamily*, INT, UINT16*))                                                    \
  X(GdipGetCellDescent, Status, (const GpFontFamily*, INT, UINT16*))                                                   \
  X(GdipGetClip, Status, (GpGraphics*, GpRegion*))                                                                     \
  X(GdipGetClipBounds, Status, (GpGraphics*, GpRectF*))                                                                \
  X(GdipGetClipBoundsI, Status, (GpGraphics*, GpRect*))                                                                \
  X(GdipGetCompositingMode, Status, (GpGraphics*, CompositingMode*))                                                   \
  X(GdipGetDpiX, Status, (GpGraphics*, REAL*))                                                                         \
  X(GdipGetDpiY, Status, (GpGraphics*, REAL*))                                                                         \
  X(GdipGetEmHeight, Status, (const GpFontFamily*, INT, UINT16*))                                                      \
  X(GdipGetFontHeight, Status, (const GpFont*, const GpGraphics*, REAL*))                                              \
  X(GdipGetFontHeightGivenDPI, Status, (const GpFont*, REAL, REAL*))                                                   \
  X(GdipGetFontUnit, Status, (GpFont*, Unit_*))                                                                        \
  X(GdipGetInterpolationMode, Status, (GpGraphics*, INT*))                                                             \
  X(GdipGetLineBlend, Status, (GpBrush*, REAL*, REAL*, INT))                                                           \
  X(GdipGetLineBlendCount, Status, (GpBrush*, INT*))                                                                   \
  X(GdipGetLineColors, Status, (GpBrush*, ARGB*))                                                                      \
  X(GdipGetLineGammaCorrection, Status, (GpBrush*, BOOL*))                                                             \
  X(GdipGetLinePresetBlend, Status, (GpBrush*, ARGB*, REAL*, INT))                                                     \
  X(GdipGetLinePresetBlendCount, Status, (GpBrush*, INT*))                                                             \
  X(GdipGetLineRect, Status, (GpBrush*, GpRectF*))                                                                     \
  X(GdipGetLineRectI, Status, (GpBrush*, GpRect*))                                                                     \
  X(GdipGetLineSpacing, Status, (const GpFontFamily*, INT, UINT16*))                                                   \
  X(GdipGetLineTransform, Status, (GpBrush*, GpMatrix*))                                                               \
  X(GdipGetLineWrapMode, Status, (GpBrush*, WrapMode*))                                                                \
  X(GdipGetLogFontA, Status, (GpFont*, GpGraphics*, LOGFONTA*))                                                        \
  X(GdipGetLogFontW, Status, (GpFont*, GpGraphics*, LOGFONTW*))                                                        \
  X(GdipGetNearestColor, Status, (GpGraphics*, ARGB*))                                                                 \
  X(GdipGetPageScale, Status, (GpGraphics*, REAL*))                                                                    \
  X(GdipGetPageUnit, Status, (GpGraphics*, Unit_*))                                                                    \
  X(GdipGetPathFillMode, Status, (GpPath*, FillMode*))                                                                 \
  X(GdipGetPathLastPoint, Status, (GpPath*, GpPointF*))                                                                \
  X(GdipGetPathPoints, Status, (GpPath*, GpPointF*, INT))                                                              \
  X(GdipGetPathPointsI, Status, (GpPath*, GpPoint*, INT))                                                              \
  X(GdipGetPathTypes, Status, (GpPath*, BYTE*, INT))                                                                   \
  X(GdipGetPathWorldBoundsI, Status, (GpPath*, GpRect*, const GpMatrix*, const GpPen*))                                \
  X(GdipGetPenCompoundArray, Status, (GpPen*, REAL*, INT))                                                             \
  X(GdipGetPenCompoundCount, Status, (GpPen*, INT*))                                                                   \
  X(GdipGetPenDashArray, Status, (GpPen*, REAL*, INT))                                                                 \
  X(GdipGetPenDashCap197819, Status, (GpPen*, INT*))                                                                   \
  X(GdipGetPenDashCount, Status, (GpPen*, INT*))                                                                       \
  X(GdipGetPenDashOffset, Status, (GpPen*, REAL*))                                                                     \
  X(GdipGetPenEndCap, Status, (GpPen*, INT*))                                                                          \
  X(GdipGetPenLineJoin, Status, (GpPen*, LineJoin*))                                                                   \
  X(GdipGetPenMiterLimit, Status, (GpPen*, REAL*))                                                                     \
  X(GdipGetPenMode, Status, (GpPen*, PenAlignment*))                                                                   \
  X(GdipGetPenStartCap, Status, (GpPen*, INT*))                                                                        \
  X(GdipGetPenTransform, Status, (GpPen*, GpMatrix*))                                                                  \
  X(GdipGetPixelOffsetMode, Status, (GpGraphics*, INT*))                                                               \
  X(GdipGetRegionBounds, Status, (GpRegion*, GpGraphics*, GpRectF*))                                                   \
  X(GdipGetRegionBoundsI, Status, (GpRegion*, GpGraphics*, GpRect*))                                                   \
  X(GdipGetRegionData, Status, (GpRegion*, BYTE*, UINT, UINT*))                                                        \
  X(GdipGetRegionDataSize, Status, (GpRegion*, UINT*))                                                                 \
  X(GdipGetRegionHRgn, Status, (GpRegion*, GpGraphics*, HRGN*))                                                        \
  X(GdipGetRegionScans, Status, (GpRegion*, GpRectF*, INT*, GpMatrix*))                                                \
  X(GdipGetRegionScansCount, Status, (GpRegion*, UINT*, GpMatrix*))                                                    \
  X(GdipGetRegionScansI, Status, (GpRegion*, GpRect*, INT*, GpMatrix*))                                                \
  X(GdipGetRenderingOrigin, Status, (GpGraphics*, INT*, INT*))                                                         \
  X(GdipGetStringFormatDigitSubstitution, Status, (const GpStringFormat*, LANGID*, StringDigitSubstitute*))            \
  X(GdipGetStringFormatMeasurableCharacterRangeCount, Status, (const GpStringFormat*, INT*))                           \
  X(GdipGetStringFormatTabStopCount, Status, (const GpStringFormat*, INT*))                                            \
  X(GdipGetStringFormatTabStops, Status, (const GpStringFormat*, INT, REAL*, REAL*))                                   \
  X(GdipGetTextContrast, Status, (GpGraphics*, UINT*))                                                                 \
  X(GdipGetVisibleClipBounds, Status, (GpGraphics*, GpRectF*))                                                         \
  X(GdipGetVisibleClipBoundsI, Status, (GpGraphics*, GpRect*))                                                         \
  X(GdipIsClipEmpty, Status, (GpGraphics*, BOOL*))                                                                     \
  X(GdipIsEmptyRegion, Status, (GpRegion*, GpGraphics*, BOOL*))                                                        \
  X(GdipIsEqualRegion, Status, (GpRegion*, GpRegion*, GpGraphics*, BOOL*))                                             \
  X(GdipIsInfiniteRegion, Status, (GpRegion*, GpGraphics*, BOOL*))                                                     \
  X(GdipIsMatrixEqual, Status, (const GpMatrix*, const GpMatrix*, BOOL*))                                              \
  X(GdipIsOutlineVisiblePathPoint, Status, (GpPath*, REAL, REAL, GpPen*, GpGraphics*, BOOL*))                          \
  X(GdipIsOutlineVisiblePathPointI, Status, (GpPath*, INT, INT, GpPen*, GpGraphics*, BOOL*))                           \
  X(GdipIsStyleAvailable, Status, (const GpFontFamily*, INT, BOOL*))                                                   \
  X(GdipIsVisibleClipEmpty, Status, (GpGraphics*, BOOL*))                                                              \
  X(GdipIsVisiblePathPoint, Status, (GpPath*, REAL, REAL, GpGraphics*, BOOL*))                                         \
  X(GdipIsVisiblePathPointI, Status, (GpPath*, INT, INT, GpGraphics*, BOOL*))                                          \
  X(GdipIsVisiblePoint, Status, (GpGraphics*, REAL, REAL, BOOL*))                                                      \
  X(GdipIsVisiblePointI, Status, (GpGraphics*, INT, INT, BOOL*))                                                       \
  X(GdipIsVisibleRect, Status, (GpGraphics*, REAL, REAL, REAL, REAL, BOOL*))                                           \
  X(GdipIsVisibleRectI, Status, (GpGraphics*, INT, INT, INT, INT, BOOL*))                                              \
  X(GdipIsVisibleRegionPoint, Status, (GpRegion*, REAL, REAL, GpGraphics*, BOOL*))                                     \
  X(GdipIsVisibleRegionPointI, Status, (GpRegion*, INT, INT, GpGraphics*, BOOL*))                                      \
  X(GdipIsVisibleRegionRect, Status, (GpRegion*, REAL, REAL, REAL, REAL, GpGraphics*, BOOL*))                          \
  X(GdipIsVisibleRegionRectI, Status, (GpRegion*, INT, INT, INT, INT, GpGraphics*, BOOL*))                             \
  X(GdipMeasureCharacterRanges, Status,                                                                                \
    (GpGraphics*, const WCHAR*, INT, const GpFont*, const GpRectF*, const GpStringFormat*, INT, GpRegion**))           \
  X(GdipMeasureDriverString, Status,                                                                                   \
    (GpGraphics*, const UINT16*, INT, const GpFont*, const GpPointF*, INT, const GpMatrix*, GpRectF*))                 \
  X(GdipMultiplyLineTransform, Status, (GpBrush*, const GpMatrix*, MatrixOrder))                                       \
  X(GdipMultiplyPenTransform, Status, (GpPen*, const GpMatrix*, MatrixOrder))                                          \
  X(GdipResetLineTransform, Status, (GpBrush*))                                                                        \
  X(GdipResetPenTransform, Status, (GpPen*))                                                                           \
  X(GdipReversePath, Status, (GpPath*))                                                                                \
  X(GdipRotateLineTransform, Status, (GpBrush*, REAL, MatrixOrder))                                                    \
  X(GdipRotatePenTransform, Status, (GpPen*, REAL, MatrixOrder))                                                       \
  X(GdipScaleLineTransform, Status, (GpBrush*, REAL, REAL, MatrixOrder))                                               \
  X(GdipScalePenTransform, Status, (GpPen*, REAL, REAL, MatrixOrder))                                                  \
  X(GdipSetClipGraphics, Status, (GpGraphics*, GpGraphics*, CombineMode))                                              \
  X(GdipSetClipHrgn, Status, (GpGraphics*, HRGN, CombineMode))                                                         \
  X(GdipSetClipRectI, Status, (GpGraphics*, INT, INT, INT, INT, CombineMode))                                          \
  X(GdipSetCompositingMode, Status, (GpGraphics*, CompositingMode))                                                    \
  X(GdipSetEmpty, Status, (GpRegion*))                                                                                 \
  X(GdipSetInfinite, Status, (GpRegion*))                                                                              \
  X(GdipSetInterpolationMode, Status, (GpGraphics*, INT))                                                              \
  X(GdipSetLineBlend, Status, (GpBrush*, const REAL*, const REAL*, INT))                                               \
  X(GdipSetLineColors, Status, (GpBrush*, ARGB, ARGB))                                                                 \
  X(GdipSetLineLinearBlend, Status, (GpBrush*, REAL, REAL))                                                            \
  X(GdipSetLineSigmaBlend, Status, (GpBrush*, REAL, REAL))                                                             \
  X(GdipSetLineTransform, Status, (GpBrush*, const GpMatrix*))                                                         \
  X(GdipSetLineWrapMode, Status, (GpBrush*, WrapMode))                                                                 \
  X(GdipSetPageScale, Status, (GpGraphics*, REAL))                                                                     \
  X(GdipSetPageUnit, Status, (GpGraphics*, Unit_))                                                                     \
  X(GdipSetPathFillMode, Status, (GpPath*, FillMode))                                                                  \
  X(GdipSetPathMarker, Status, (GpPath*))                                                                              \
  X(GdipSetPenCompoundArray, Status, (GpPen*, const REAL*, INT))                                                       \
  X(GdipSetPenDashArray, Status, (GpPen*, const REAL*, INT))                                                           \
  X(GdipSetPenDashCap197819, Status, (GpPen*, INT))                                                                    \
  X(GdipSetPenDashOffset, Status, (GpPen*, REAL))                                                                      \
  X(GdipSetPenLineCap197819, Status, (GpPen*, INT, INT, INT))                                                          \
  X(GdipSetPenLineJoin, Status, (GpPen*, LineJoin))                                                                    \
  X(GdipSetPenMiterLimit, Status, (GpPen*, REAL))                                                                      \
  X(GdipSetPenMode, Status, (GpPen*, PenAlignment))                                                                    \
  X(GdipSetPenStartCap, Status, (GpPen*, INT))                                                                         \
  X(GdipSetPenTransform, Status, (GpPen*, GpMatrix*))                                                                  \
  X(GdipSetPixelOffsetMode, Status, (GpGraphics*, INT))                                                                \
  X(GdipSetRenderingOrigin, Status, (GpGraphics*, INT, INT))                                                           \
  X(GdipSetStringFormatDigitSubstitution, Status, (GpStringFormat*, LANGID, StringDigitSubstitute))                    \
  X(GdipSetStringFormatMeasurableCharacterRanges, Status, (GpStringFormat*, INT, const CharacterRange*))               \
  X(GdipSetStringFormatTabStops, Status, (GpStringFormat*, REAL, INT, const REAL*))                                    \
  X(GdipSetTextContrast, Status, (GpGraphics*, UINT))                                                                  \
  X(GdipTransformPath, Status, (GpPath*, GpMatrix*))                                                                   \
  X(GdipTransformPoints, Status, (GpGraphics*, CoordinateSpace, CoordinateSpace, GpPointF*, INT))                      \
  X(GdipTransformPointsI, Status, (GpGraphics*, CoordinateSpace, CoordinateSpace, GpPoint*, INT))                      \
  X(GdipTransformRegion, Status, (GpRegion*, GpMatrix*))                                                               \
  X(GdipTranslateClip, Status, (GpGraphics*, REAL, REAL))                                                              \
  X(GdipTranslateClipI, Status, (GpGraphics*, INT, INT))                                                               \
  X(GdipTranslateLineTransform, Status, (GpBrush*, REAL, REAL, MatrixOrder))                                           \
  X(GdipTranslatePenTransform, Status, (GpPen*, REAL, REAL, MatrixOrder))                                              \
  X(GdipTranslateRegion, Status, (GpRegion*, REAL, REAL))                                                              \
  X(GdipTranslateRegionI, Status, (GpRegion*, INT, INT))                                                               \
  X(GdipWarpPath, Status, (GpPath*, GpMatrix*, const GpPointF*, INT, REAL, REAL, REAL, REAL, WarpMode, REAL))          \
  X(GdipWidenPath, Status, (GpPath*, GpPen*, GpMatrix*, REAL))                                                         \
  X(GdipWindingModeOutline, Status, (GpPath*, GpMatrix*, REAL))                                                        \
  X(GdipBitmapSetResolution, Status, (GpBitmap*, REAL, REAL))                                                          \
  X(GdipCloneBitmapArea, Status, (REAL, REAL, REAL, REAL, PixelFormat, GpBitmap*, GpBitmap**))                         \
  X(GdipCloneBitmapAreaI, Status, (INT, INT, INT, INT, PixelFormat, GpBitmap*, GpBitmap**))                            \
  X(GdipCloneImage, Status, (GpImage*, GpImage**))                                                                     \
  X(GdipCreateBitmapFromFile, Status, (const WCHAR*, GpBitmap**))                                                      \
  X(GdipCreateBitmapFromFileICM, Status, (const WCHAR*, GpBitmap**))                                                   \
  X(GdipCreateBitmapFromGdiDib, Status, (const BITMAPINFO*, void*, GpBitmap**))                                        \
  X(GdipCreateBitmapFromGraphics, Status, (INT, INT, GpGraphics*, GpBitmap**))                                         \
  X(GdipCreateBitmapFromHICON, Status, (HICON, GpBitmap**))                                                            \
  X(GdipCreateBitmapFromResource, Status, (HINSTANCE, const WCHAR*, GpBitmap**))                                       \
  X(GdipCreateHICONFromBitmap, Status, (GpBitmap*, HICON*))                                                            \
  X(GdipGetAllPropertyItems, Status, (GpImage*, UINT, UINT, PropertyItem*))                                            \
  X(GdipGetEncoderParameterList, Status, (GpImage*, const CLSID*, UINT, EncoderParameters*))                           \
  X(GdipGetEncoderParameterListSize, Status, (GpImage*, const CLSID*, UINT*))                                          \
  X(GdipGetImageBounds, Status, (GpImage*, GpRectF*, Unit_*))                                                          \
  X(GdipGetImageDimension, Status, (GpImage*, REAL*, REAL*))                                                           \
  X(GdipGetImageFlags, Status, (GpImage*, UINT*))                                                                      \
  X(GdipGetImageHorizontalResolution, Status, (GpImage*, REAL*))                                                       \
  X(GdipGetImagePalette, Status, (GpImage*, ColorPalette*, INT))                                                       \
  X(GdipGetImagePaletteSize, Status, (GpImage*, INT*))                                                                 \
  X(GdipGetImageVerticalResolution, Status, (GpImage*, REAL*))                                                         \
  X(GdipGetPropertyCount, Status, (GpImage*, UINT*))                                                                   \
  X(GdipGetPropertyIdList, Status, (GpImage*, UINT, PROPID*))                                                          \
  X(GdipGetPropertyItem, Status, (GpImage*, PROPID, UINT, PropertyItem*))                                              \
  X(GdipGetPropertyItemSize, Status, (GpImage*, PROPID, UINT*))                                                        \
  X(GdipGetPropertySize, Status, (GpImage*, UINT*, UINT*))                                                             \
  X(GdipImageGetFrameCount, Status, (GpImage*, const GUID*, UINT*))                                                    \
  X(GdipImageGetFrameDimensionsCount, Status, (GpImage*, UINT*))                                                       \
  X(GdipImageGetFrameDimensionsList, Status, (GpImage*, GUID*, UINT))                                                  \
  X(GdipImageSelectActiveFrame, Status, (GpImage*, const GUID*, UINT))                                                 \
  X(GdipRemovePropertyItem, Status, (GpImage*, PROPID))                                                                \
  X(GdipSaveAdd, Status, (GpImage*, const EncoderParameters*))                                                         \
  X(GdipSetImagePalette, Status, (GpImage*, const ColorPalette*))                                                      \
  X(GdipSetPropertyItem, Status, (GpImage*, const PropertyItem*))                                                      \
  X(GdipDrawImagePointsRect, Status,                                                                                   \
    (GpGraphics*, GpImage*, const GpPointF*, INT, REAL, REAL, REAL, REAL, Unit_, const GpImageAttributes*,             \
     DrawImageAbort, void*))                                                                                           \
  X(GdipDrawImagePointsRectI, Status,                                                                                  \
    (GpGraphics*, GpImage*, const GpPoint*, INT, INT, INT, INT, INT, Unit_, const GpImageAttributes*, DrawImageAbort,  \
     void*))                                                                                                           \
  X(GdipDrawImageRectRectI, Status,                                                                                    \
    (GpGraphics*, GpImage*, INT, INT, INT, INT, INT, INT, INT, INT, Unit_, const GpImageAttributes*, DrawImageAbort,   \
     void*))

// A long list laid out by hand, a group a line.
// clang-format off
// Every flat-API entry point, in binding order, by group: X(name).
#define QUORVEL_GDIPLUS_ENTRY_NAMES(X) \
  /* memory and start-up */ \
  X(GdipAlloc) X(GdipFree) X(GdiplusStartup) X(GdiplusShutdown) \
  /* paths */ \
  X(GdipCreatePath) X(GdipCreatePath2) X(GdipCreatePath2I) X(GdipClonePath) X(GdipDeletePath) X(GdipResetPath) \
  X(GdipGetPointCount) X(GdipGetPathTypes) X(GdipGetPathPoints) X(GdipGetPathPointsI) X(GdipGetPathFillMode) \
  X(GdipSetPathFillMode) X(GdipGetPathData) X(GdipStartPathFigure) X(GdipClosePathFigure) \
  X(GdipClosePathFigures) X(GdipSetPathMarker) X(GdipClearPathMarkers) X(GdipReversePath) \
  X(GdipGetPathLastPoint) X(GdipAddPathLine) X(GdipAddPathLine2) X(GdipAddPathArc) X(GdipAddPathBezier) \
  X(GdipAddPathBeziers) X(GdipAddPathCurve) X(GdipAddPathCurve2) X(GdipAddPathCurve3) X(GdipAddPathClosedCurve) \
  X(GdipAddPathClosedCurve2) X(GdipAddPathRectangle) X(GdipAddPathRectangles) X(GdipAddPathEllipse) \
  X(GdipAddPathPie) X(GdipAddPathPolygon) X(GdipAddPathPath) X(GdipAddPathString) X(GdipAddPathStringI) \
  X(GdipAddPathLineI) X(GdipAddPathLine2I) X(GdipAddPathArcI) X(GdipAddPathBezierI) X(GdipAddPathBeziersI) \
  X(GdipAddPathCurveI) X(GdipAddPathCurve2I) X(GdipAddPathCurve3I) X(GdipAddPathClosedCurveI) \
  X(GdipAddPathClosedCurve2I) X(GdipAddPathRectangleI) X(GdipAddPathRectanglesI) X(GdipAddPathEllipseI) \
  X(GdipAddPathPieI) X(GdipAddPathPolygonI) X(GdipFlattenPath) X(GdipWindingModeOutline) X(GdipWidenPath) \
  X(GdipWarpPath) X(GdipTransformPath) X(GdipGetPathWorldBounds) X(GdipGetPathWorldBoundsI) \
  X(GdipIsVisiblePathPoint) X(GdipIsVisiblePathPointI) X(GdipIsOutlineVisiblePathPoint) \
  X(GdipIsOutlineVisiblePathPointI) \
  /* path iterators */ \
  X(GdipCreatePathIter) X(GdipDeletePathIter) X(GdipPathIterNextSubpath) X(GdipPathIterNextSubpathPath) \
  X(GdipPathIterNextPathType) X(GdipPathIterNextMarker) X(GdipPathIterNextMarkerPath) X(GdipPathIterGetCount) \
  X(GdipPathIterGetSubpathCount) X(GdipPathIterIsValid) X(GdipPathIterHasCurve) X(GdipPathIterRewind) \
  X(GdipPathIterEnumerate) X(GdipPathIterCopyData) \
  /* matrices */ \
  X(GdipCreateMatrix) X(GdipCreateMatrix2) X(GdipCreateMatrix3) X(GdipCreateMatrix3I) X(GdipCloneMatrix) \
  X(GdipDeleteMatrix) X(GdipSetMatrixElements) X(GdipMultiplyMatrix) X(GdipTranslateMatrix) X(GdipScaleMatrix) \
  X(GdipRotateMatrix) X(GdipShearMatrix) X(GdipInvertMatrix) X(GdipTransformMatrixPoints) \
  X(GdipTransformMatrixPointsI) X(GdipVectorTransformMatrixPoints) X(GdipVectorTransformMatrixPointsI) \
  X(GdipGetMatrixElements) X(GdipIsMatrixInvertible) X(GdipIsMatrixIdentity) X(GdipIsMatrixEqual) \
  /* regions */ \
  X(GdipCreateRegion) X(GdipCreateRegionRect) X(GdipCreateRegionRectI) X(GdipCreateRegionPath) \
  X(GdipCreateRegionRgnData) X(GdipCreateRegionHrgn) X(GdipCloneRegion) X(GdipDeleteRegion) X(GdipSetInfinite) \
  X(GdipSetEmpty) X(GdipCombineRegionRect) X(GdipCombineRegionRectI) X(GdipCombineRegionPath) \
  X(GdipCombineRegionRegion) X(GdipTranslateRegion) X(GdipTranslateRegionI) X(GdipTransformRegion) \
  X(GdipGetRegionBounds) X(GdipGetRegionBoundsI) X(GdipGetRegionHRgn) X(GdipIsEmptyRegion) \
  X(GdipIsInfiniteRegion) X(GdipIsEqualRegion) X(GdipGetRegionDataSize) X(GdipGetRegionData) \
  X(GdipIsVisibleRegionPoint) X(GdipIsVisibleRegionPointI) X(GdipIsVisibleRegionRect) \
  X(GdipIsVisibleRegionRectI) X(GdipGetRegionScansCount) X(GdipGetRegionScans) X(GdipGetRegionScansI) \
  /* brushes: common, hatch, texture, solid, linear gradient, path gradient */ \
  X(GdipCloneBrush) X(GdipDeleteBrush) X(GdipGetBrushType) X(GdipCreateHatchBrush) X(GdipGetHatchStyle) \
  X(GdipGetHatchForegroundColor) X(GdipGetHatchBackgroundColor) X(GdipCreateTexture) X(GdipCreateTexture2) \
  X(GdipCreateTextureIA) X(GdipCreateTexture2I) X(GdipCreateTextureIAI) X(GdipGetTextureTransform) \
  X(GdipSetTextureTransform) X(GdipResetTextureTransform) X(GdipMultiplyTextureTransform) \
  X(GdipTranslateTextureTransform) X(GdipScaleTextureTransform) X(GdipRotateTextureTransform) \
  X(GdipSetTextureWrapMode) X(GdipGetTextureWrapMode) X(GdipGetTextureImage) X(GdipCreateSolidFill) \
  X(GdipSetSolidFillColor) X(GdipGetSolidFillColor) X(GdipCreateLineBrush) X(GdipCreateLineBrushI) \
  X(GdipCreateLineBrushFromRect) X(GdipCreateLineBrushFromRectI) X(GdipCreateLineBrushFromRectWithAngle) \
  X(GdipCreateLineBrushFromRectWithAngleI) X(GdipSetLineColors) X(GdipGetLineColors) X(GdipGetLineRect) \
  X(GdipGetLineRectI) X(GdipSetLineGammaCorrection) X(GdipGetLineGammaCorrection) X(GdipGetLineBlendCount) \
  X(GdipGetLineBlend) X(GdipSetLineBlend) X(GdipGetLinePresetBlendCount) X(GdipGetLinePresetBlend) \
  X(GdipSetLinePresetBlend) X(GdipSetLineSigmaBlend) X(GdipSetLineLinearBlend) X(GdipSetLineWrapMode) \
  X(GdipGetLineWrapMode) X(GdipGetLineTransform) X(GdipSetLineTransform) X(GdipResetLineTransform) \
  X(GdipMultiplyLineTransform) X(GdipTranslateLineTransform) X(GdipScaleLineTransform) \
  X(GdipRotateLineTransform) X(GdipCreatePathGradient) X(GdipCreatePathGradientI) \
  X(GdipCreatePathGradientFromPath) X(GdipGetPathGradientCenterColor) X(GdipSetPathGradientCenterColor) \
  X(GdipGetPathGradientSurroundColorsWithCount) X(GdipSetPathGradientSurroundColorsWithCount) \
  X(GdipGetPathGradientPath) X(GdipSetPathGradientPath) X(GdipGetPathGradientCenterPoint) \
  X(GdipGetPathGradientCenterPointI) X(GdipSetPathGradientCenterPoint) X(GdipSetPathGradientCenterPointI) \
  X(GdipGetPathGradientRect) X(GdipGetPathGradientRectI) X(GdipGetPathGradientPointCount) \
  X(GdipGetPathGradientSurroundColorCount) X(GdipSetPathGradientGammaCorrection) \
  X(GdipGetPathGradientGammaCorrection) X(GdipGetPathGradientBlendCount) X(GdipGetPathGradientBlend) \
  X(GdipSetPathGradientBlend) X(GdipGetPathGradientPresetBlendCount) X(GdipGetPathGradientPresetBlend) \
  X(GdipSetPathGradientPresetBlend) X(GdipSetPathGradientSigmaBlend) X(GdipSetPathGradientLinearBlend) \
  X(GdipGetPathGradientWrapMode) X(GdipSetPathGradientWrapMode) X(GdipGetPathGradientTransform) \
  X(GdipSetPathGradientTransform) X(GdipResetPathGradientTransform) X(GdipMultiplyPathGradientTransform) \
  X(GdipTranslatePathGradientTransform) X(GdipScalePathGradientTransform) X(GdipRotatePathGradientTransform) \
  X(GdipGetPathGradientFocusScales) X(GdipSetPathGradientFocusScales) \
  /* pens */ \
  X(GdipCreatePen1) X(GdipCreatePen2) X(GdipClonePen) X(GdipDeletePen) X(GdipSetPenWidth) X(GdipGetPenWidth) \
  X(GdipSetPenUnit) X(GdipGetPenUnit) X(GdipSetPenLineCap197819) X(GdipSetPenStartCap) X(GdipSetPenEndCap) \
  X(GdipSetPenDashCap197819) X(GdipGetPenStartCap) X(GdipGetPenEndCap) X(GdipGetPenDashCap197819) \
  X(GdipSetPenLineJoin) X(GdipGetPenLineJoin) X(GdipSetPenCustomStartCap) X(GdipGetPenCustomStartCap) \
  X(GdipSetPenCustomEndCap) X(GdipGetPenCustomEndCap) X(GdipSetPenMiterLimit) X(GdipGetPenMiterLimit) \
  X(GdipSetPenMode) X(GdipGetPenMode) X(GdipSetPenTransform) X(GdipGetPenTransform) X(GdipResetPenTransform) \
  X(GdipMultiplyPenTransform) X(GdipTranslatePenTransform) X(GdipScalePenTransform) X(GdipRotatePenTransform) \
  X(GdipSetPenColor) X(GdipGetPenColor) X(GdipSetPenBrushFill) X(GdipGetPenBrushFill) X(GdipGetPenFillType) \
  X(GdipGetPenDashStyle) X(GdipSetPenDashStyle) X(GdipGetPenDashOffset) X(GdipSetPenDashOffset) \
  X(GdipGetPenDashCount) X(GdipSetPenDashArray) X(GdipGetPenDashArray) X(GdipGetPenCompoundCount) \
  X(GdipSetPenCompoundArray) X(GdipGetPenCompoundArray) \
  /* custom line caps and adjustable arrow caps */ \
  X(GdipCreateCustomLineCap) X(GdipDeleteCustomLineCap) X(GdipCloneCustomLineCap) X(GdipGetCustomLineCapType) \
  X(GdipSetCustomLineCapStrokeCaps) X(GdipGetCustomLineCapStrokeCaps) X(GdipSetCustomLineCapStrokeJoin) \
  X(GdipGetCustomLineCapStrokeJoin) X(GdipSetCustomLineCapBaseCap) X(GdipGetCustomLineCapBaseCap) \
  X(GdipSetCustomLineCapBaseInset) X(GdipGetCustomLineCapBaseInset) X(GdipSetCustomLineCapWidthScale) \
  X(GdipGetCustomLineCapWidthScale) X(GdipCreateAdjustableArrowCap) X(GdipSetAdjustableArrowCapHeight) \
  X(GdipGetAdjustableArrowCapHeight) X(GdipSetAdjustableArrowCapWidth) X(GdipGetAdjustableArrowCapWidth) \
  X(GdipSetAdjustableArrowCapMiddleInset) X(GdipGetAdjustableArrowCapMiddleInset) \
  X(GdipSetAdjustableArrowCapFillState) X(GdipGetAdjustableArrowCapFillState) \
  /* images and bitmaps */ \
  X(GdipLoadImageFromStream) X(GdipLoadImageFromFile) X(GdipLoadImageFromStreamICM) X(GdipLoadImageFromFileICM) \
  X(GdipCloneImage) X(GdipDisposeImage) X(GdipSaveImageToFile) X(GdipSaveImageToStream) X(GdipSaveAdd) \
  X(GdipSaveAddImage) X(GdipGetImageGraphicsContext) X(GdipGetImageBounds) X(GdipGetImageDimension) \
  X(GdipGetImageType) X(GdipGetImageWidth) X(GdipGetImageHeight) X(GdipGetImageHorizontalResolution) \
  X(GdipGetImageVerticalResolution) X(GdipGetImageFlags) X(GdipGetImageRawFormat) X(GdipGetImagePixelFormat) \
  X(GdipGetImageThumbnail) X(GdipGetEncoderParameterListSize) X(GdipGetEncoderParameterList) \
  X(GdipImageGetFrameDimensionsCount) X(GdipImageGetFrameDimensionsList) X(GdipImageGetFrameCount) \
  X(GdipImageSelectActiveFrame) X(GdipImageRotateFlip) X(GdipGetImagePalette) X(GdipSetImagePalette) \
  X(GdipGetImagePaletteSize) X(GdipGetPropertyCount) X(GdipGetPropertyIdList) X(GdipGetPropertyItemSize) \
  X(GdipGetPropertyItem) X(GdipGetPropertySize) X(GdipGetAllPropertyItems) X(GdipRemovePropertyItem) \
  X(GdipSetPropertyItem) X(GdipImageForceValidation) X(GdipCreateBitmapFromStream) X(GdipCreateBitmapFromFile) \
  X(GdipCreateBitmapFromStreamICM) X(GdipCreateBitmapFromFileICM) X(GdipCreateBitmapFromScan0) \
  X(GdipCreateBitmapFromGraphics) X(GdipCreateBitmapFromGdiDib) X(GdipCreateBitmapFromHBITMAP) \
  X(GdipCreateHBITMAPFromBitmap) X(GdipCreateBitmapFromHICON) X(GdipCreateHICONFromBitmap) \
  X(GdipCreateBitmapFromResource) X(GdipCloneBitmapArea) X(GdipCloneBitmapAreaI) X(GdipBitmapLockBits) \
  X(GdipBitmapUnlockBits) X(GdipBitmapGetPixel) X(GdipBitmapSetPixel) X(GdipBitmapSetResolution) \
  /* image attributes */ \
  X(GdipCreateImageAttributes) X(GdipCloneImageAttributes) X(GdipDisposeImageAttributes) \
  X(GdipSetImageAttributesToIdentity) X(GdipResetImageAttributes) X(GdipSetImageAttributesColorMatrix) \
  X(GdipSetImageAttributesThreshold) X(GdipSetImageAttributesGamma) X(GdipSetImageAttributesNoOp) \
  X(GdipSetImageAttributesColorKeys) X(GdipSetImageAttributesOutputChannel) \
  X(GdipSetImageAttributesOutputChannelColorProfile) X(GdipSetImageAttributesRemapTable) \
  X(GdipSetImageAttributesWrapMode) X(GdipSetImageAttributesICMMode) X(GdipGetImageAttributesAdjustedPalette) \
  /* graphics: creation, state, transforms, drawing, filling, images, clipping, containers */ \
  X(GdipFlush) X(GdipCreateFromHDC) X(GdipCreateFromHDC2) X(GdipCreateFromHWND) X(GdipCreateFromHWNDICM) \
  X(GdipDeleteGraphics) X(GdipGetDC) X(GdipReleaseDC) X(GdipSetCompositingMode) X(GdipGetCompositingMode) \
  X(GdipSetRenderingOrigin) X(GdipGetRenderingOrigin) X(GdipSetCompositingQuality) X(GdipGetCompositingQuality) \
  X(GdipSetSmoothingMode) X(GdipGetSmoothingMode) X(GdipSetPixelOffsetMode) X(GdipGetPixelOffsetMode) \
  X(GdipSetTextRenderingHint) X(GdipGetTextRenderingHint) X(GdipSetTextContrast) X(GdipGetTextContrast) \
  X(GdipSetInterpolationMode) X(GdipGetInterpolationMode) X(GdipSetWorldTransform) X(GdipResetWorldTransform) \
  X(GdipMultiplyWorldTransform) X(GdipTranslateWorldTransform) X(GdipScaleWorldTransform) \
  X(GdipRotateWorldTransform) X(GdipGetWorldTransform) X(GdipResetPageTransform) X(GdipGetPageUnit) \
  X(GdipGetPageScale) X(GdipSetPageUnit) X(GdipSetPageScale) X(GdipGetDpiX) X(GdipGetDpiY) \
  X(GdipTransformPoints) X(GdipTransformPointsI) X(GdipGetNearestColor) X(GdipCreateHalftonePalette) \
  X(GdipDrawLine) X(GdipDrawLineI) X(GdipDrawLines) X(GdipDrawLinesI) X(GdipDrawArc) X(GdipDrawArcI) \
  X(GdipDrawBezier) X(GdipDrawBezierI) X(GdipDrawBeziers) X(GdipDrawBeziersI) X(GdipDrawRectangle) \
  X(GdipDrawRectangleI) X(GdipDrawRectangles) X(GdipDrawRectanglesI) X(GdipDrawEllipse) X(GdipDrawEllipseI) \
  X(GdipDrawPie) X(GdipDrawPieI) X(GdipDrawPolygon) X(GdipDrawPolygonI) X(GdipDrawPath) X(GdipDrawCurve) \
  X(GdipDrawCurveI) X(GdipDrawCurve2) X(GdipDrawCurve2I) X(GdipDrawCurve3) X(GdipDrawCurve3I) \
  X(GdipDrawClosedCurve) X(GdipDrawClosedCurveI) X(GdipDrawClosedCurve2) X(GdipDrawClosedCurve2I) \
  X(GdipGraphicsClear) X(GdipFillRectangle) X(GdipFillRectangleI) X(GdipFillRectangles) X(GdipFillRectanglesI) \
  X(GdipFillPolygon) X(GdipFillPolygonI) X(GdipFillPolygon2) X(GdipFillPolygon2I) X(GdipFillEllipse) \
  X(GdipFillEllipseI) X(GdipFillPie) X(GdipFillPieI) X(GdipFillPath) X(GdipFillClosedCurve) \
  X(GdipFillClosedCurveI) X(GdipFillClosedCurve2) X(GdipFillClosedCurve2I) X(GdipFillRegion) X(GdipDrawImage) \
  X(GdipDrawImageI) X(GdipDrawImageRect) X(GdipDrawImageRectI) X(GdipDrawImagePoints) X(GdipDrawImagePointsI) \
  X(GdipDrawImagePointRect) X(GdipDrawImagePointRectI) X(GdipDrawImageRectRect) X(GdipDrawImageRectRectI) \
  X(GdipDrawImagePointsRect) X(GdipDrawImagePointsRectI) X(GdipSetClipGraphics) X(GdipSetClipRect) \
  X(GdipSetClipRectI) X(GdipSetClipPath) X(GdipSetClipRegion) X(GdipSetClipHrgn) X(GdipResetClip) \
  X(GdipTranslateClip) X(GdipTranslateClipI) X(GdipGetClip) X(GdipGetClipBounds) X(GdipGetClipBoundsI) \
  X(GdipIsClipEmpty) X(GdipGetVisibleClipBounds) X(GdipGetVisibleClipBoundsI) X(GdipIsVisibleClipEmpty) \
  X(GdipIsVisiblePoint) X(GdipIsVisiblePointI) X(GdipIsVisibleRect) X(GdipIsVisibleRectI) X(GdipSaveGraphics) \
  X(GdipRestoreGraphics) X(GdipBeginContainer) X(GdipBeginContainerI) X(GdipBeginContainer2) \
  X(GdipEndContainer) \
  /* metafiles */ \
  X(GdipGetMetafileHeaderFromWmf) X(GdipGetMetafileHeaderFromEmf) X(GdipGetMetafileHeaderFromFile) \
  X(GdipGetMetafileHeaderFromStream) X(GdipGetMetafileHeaderFromMetafile) X(GdipGetHemfFromMetafile) \
  X(GdipCreateStreamOnFile) X(GdipCreateMetafileFromWmf) X(GdipCreateMetafileFromEmf) \
  X(GdipCreateMetafileFromFile) X(GdipCreateMetafileFromWmfFile) X(GdipCreateMetafileFromStream) \
  X(GdipRecordMetafile) X(GdipRecordMetafileI) X(GdipRecordMetafileFileName) X(GdipRecordMetafileFileNameI) \
  X(GdipRecordMetafileStream) X(GdipRecordMetafileStreamI) X(GdipSetMetafileDownLevelRasterizationLimit) \
  X(GdipGetMetafileDownLevelRasterizationLimit) \
  /* codecs */ \
  X(GdipGetImageDecodersSize) X(GdipGetImageDecoders) X(GdipGetImageEncodersSize) X(GdipGetImageEncoders) \
  /* metafile comment */ \
  X(GdipComment) \
  /* font families, fonts and font collections */ \
  X(GdipCreateFontFamilyFromName) X(GdipDeleteFontFamily) X(GdipCloneFontFamily) \
  X(GdipGetGenericFontFamilySansSerif) X(GdipGetGenericFontFamilySerif) X(GdipGetGenericFontFamilyMonospace) \
  X(GdipGetFamilyName) X(GdipIsStyleAvailable) X(GdipFontCollectionEnumerable) X(GdipFontCollectionEnumerate) \
  X(GdipGetEmHeight) X(GdipGetCellAscent) X(GdipGetCellDescent) X(GdipGetLineSpacing) X(GdipCreateFontFromDC) \
  X(GdipCreateFontFromLogfontA) X(GdipCreateFontFromLogfontW) X(GdipCreateFont) X(GdipCloneFont) \
  X(GdipDeleteFont) X(GdipGetFamily) X(GdipGetFontStyle) X(GdipGetFontSize) X(GdipGetFontUnit) \
  X(GdipGetFontHeight) X(GdipGetFontHeightGivenDPI) X(GdipGetLogFontA) X(GdipGetLogFontW) \
  X(GdipNewInstalledFontCollection) X(GdipNewPrivateFontCollection) X(GdipDeletePrivateFontCollection) \
  X(GdipGetFontCollectionFamilyCount) X(GdipGetFontCollectionFamilyList) X(GdipPrivateAddFontFile) \
  X(GdipPrivateAddMemoryFont) \
  /* text drawing and measuring */ \
  X(GdipDrawString) X(GdipMeasureString) X(GdipMeasureCharacterRanges) X(GdipDrawDriverString) \
  X(GdipMeasureDriverString) \
  /* string formats */ \
  X(GdipCreateStringFormat) X(GdipStringFormatGetGenericDefault) X(GdipStringFormatGetGenericTypographic) \
  X(GdipDeleteStringFormat) X(GdipCloneStringFormat) X(GdipSetStringFormatFlags) X(GdipGetStringFormatFlags) \
  X(GdipSetStringFormatAlign) X(GdipGetStringFormatAlign) X(GdipSetStringFormatLineAlign) \
  X(GdipGetStringFormatLineAlign) X(GdipSetStringFormatTrimming) X(GdipGetStringFormatTrimming) \
  X(GdipSetStringFormatHotkeyPrefix) X(GdipGetStringFormatHotkeyPrefix) X(GdipSetStringFormatTabStops) \
  X(GdipGetStringFormatTabStops) X(GdipGetStringFormatTabStopCount) X(GdipSetStringFormatDigitSubstitution) \
  X(GdipGetStringFormatDigitSubstitution) X(GdipGetStringFormatMeasurableCharacterRangeCount) \
  X(GdipSetStringFormatMeasurableCharacterRanges) \
  /* cached bitmaps */ \
  X(GdipCreateCachedBitmap) X(GdipDeleteCachedBitmap) X(GdipDrawCachedBitmap) \
  /* metafile conversion */ \
  X(GdipEmfToWmfBits)
// clang-format on

// One entry point: called like the function; answers a failure status (or
// nullptr) when the function is not there.
template <class Signature>
class TGdipEntry;
// Only this partial specialisation is defined, so TGdipEntry can be instantiated only with a
// function type. A table row such as X(GdipDeletePen, Status, (GpPen*)) becomes TGdipEntry<Status
// (GpPen*)>, giving R = Status and A = GpPen*.
template <class R, class... A>
class TGdipEntry<R(A...)> {
public:
  using Pointer = R(WINAPI*)(A...);
  // Const, so entries can be called through the const TGdiPlusApi& that GdiPlus() returns.
  // Arguments are taken by value, which matches the native signature because every parameter in
  // the table is a pointer, handle or scalar. When nothing is bound, a Status call returns the
  // stored status and a pointer call returns nullptr, as GdipAlloc does. A void call such as
  // GdiplusShutdown or GdipFree simply returns.
  R operator()(A... Args) const {
    // The null test runs on every call and is the only thing between a missing export and a jump
    // through a null pointer.
    if (FProc) return FProc(Args...);
    // These if constexpr branches are discarded at compile time for other result types. Only
    // Status entries need FMissing, and void entries end without a return value.
    if constexpr (std::is_same_v<R, Status>)
      return FMissing;
    else if constexpr (!std::is_void_v<R>)
      return R{};
  }
  // TGdiPlusSession uses this to skip GdiplusStartup when it is not exported and to report
  // GdiplusNotInitialized instead. Callers can use it to test for one export before relying on it.
  bool Bound() const { return FProc != nullptr; }
  // Stores the fallback status along with the pointer. While FProc is set the fallback is never
  // returned, and the next Unbind overwrites it.
  void Bind(FARPROC Proc, Status Missing) {
    // Nothing can check that the export really has the signature in its table row. The parameters
    // listed there must match the library function exactly, or calls will pass wrong arguments.
    // The cast goes through void* because a function pointer cannot be reinterpret_cast straight
    // to another function pointer type.
    FProc = reinterpret_cast<Pointer>(reinterpret_cast<void*>(Proc));
    FMissing = Missing;
  }
  // After this call every operator() call returns Missing (or nullptr, or nothing), so anything
  // that still holds the entry stops calling into the library.
  void Unbind(Status Missing) {
    FProc = nullptr;
    FMissing = Missing;
  }

private:
  // Null means unbound. This single pointer decides between calling the library and returning the
  // fallback.
  Pointer FProc = nullptr;
  // Defaults to GdiplusNotInitialized, so an entry that no bind code has touched already behaves
  // as if there is no library.
  Status FMissing = GdiplusNotInitialized;
};

// One instance lives inside the process's TGdiPlusSession. Everything else reaches it through
// GdiPlus() as a const reference, so outside code can call entries and read status but cannot
// rebind them. The entry members are public data, one per table row in table order.
class TGdiPlusApi {
public:
// Each row declares a member named after the export. For example, X(GdipCreatePen1, Status, (ARGB,
// REAL, Unit_, GpPen**)) becomes TGdipEntry<Status (ARGB, REAL, Unit_, GpPen**)> GdipCreatePen1.
// The member is then called as GdiPlus().GdipCreatePen1(...).
#define QUORVEL_GDIPLUS_MEMBER(Name, Result, Params) TGdipEntry<Result Params> Name;
  // Adding a row to the table adds a member here and a lookup in BindFrom automatically. A row
  // must name a real export spelled exactly as the library exports it, or it lands in
  // MissingFunctions and returns NotImplemented.
  QUORVEL_GDIPLUS_FUNCTIONS(QUORVEL_GDIPLUS_MEMBER)
#undef QUORVEL_GDIPLUS_MEMBER

  // Fills every typed entry point from Library (nullptr: empties them, each
  // then answering GdiplusNotInitialized). The library stays the caller's.
  void BindFrom(HMODULE Library);
  // Runs Unload, which clears every entry to GdiplusNotInitialized and clears FStarted. It then
  // drops the module handle and the list of missing names. The handle is not freed. FStartupStatus
  // keeps its last value, so StartupStatus can still report an earlier start-up.
  void UnbindAll();
  // Whether gdiplus.dll was found.
  bool Loaded() const { return FLibrary != nullptr; }
  // The entry points gdiplus.dll does not export (empty when all are there).
  const std::vector<const char*>& MissingFunctions() const { return FMissing; }
  // Whether GDI+ is started and may draw; the status of the start-up.
  bool Started() const { return FStarted; }
  // GdiplusNotInitialized when there was no library or GdiplusStartup was not exported. Otherwise
  // it is the status GdiplusStartup itself returned, Ok when started.
  Status StartupStatus() const { return FStartupStatus; }

private:
  // The session writes FStartupStatus and FStarted directly and calls Load and Unload. Nothing
  // else in the program can change the start-up state.
  friend class TGdiPlusSession;
  // Loads gdiplus.dll by name and binds every entry from it. The module handle is kept for lookups
  // and is never released.
  void Load();
  // Clears every entry to GdiplusNotInitialized and marks the binding not started. FLibrary and
  // FMissing are left alone, so Loaded() and MissingFunctions() still report what was found after
  // a failed start-up or after shutdown.
  void Unload();
  // Null when gdiplus.dll could not be loaded or after UnbindAll, and the handle every
  // GetProcAddress lookup uses.
  HMODULE FLibrary = nullptr;
  // Holds the names of table rows that the loaded library does not export, in table order. The
  // pointers come from stringising each row's name, so they point at string literals and never
  // dangle. It stays empty when no library was loaded, because the list is only filled when a
  // handle exists.
  std::vector<const char*> FMissing;
  // True only after GdiplusStartup returned Ok. Unload sets it back to false, and the session
  // destructor reads it to decide whether to shut down at all.
  bool FStarted = false;
  // Starts as GdiplusNotInitialized, so an instance that was never started reports that value.
  Status FStartupStatus = GdiplusNotInitialized;
};

// The binding, loaded and started on first use; shut down (with the token
// its start-up returned) when the program ends. Every entry point is usable
// through it: GdiPlus().GdipCreatePen1(...).
const TGdiPlusApi& GdiPlus();
// Whether GDI+ could be started (loads and starts it when not done yet).
inline bool GdiPlusReady() { return GdiPlus().Started(); }
