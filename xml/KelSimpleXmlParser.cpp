// XML parser: a single pass over a text stream of code points. Decisions are
// taken by peeking ahead; the node recognised then reads itself from the read
// cursor. Every error is an EKelSimpleXMLError whose message ends with the
// 1-based code-point position of the offending character; its fields hold that
// position with its line and column.
#include <memory>
#include <utility>

#include "rtl/Resources.h"
#include "rtl/ScopeExit.h"
#include "rtl/Streams.h"
#include "xml/KelCharsets.h"
#include "xml/KelSimpleXml.h"
#include "xml/KelSimpleXmlPrivate.h"
#include "xml/KelSysUtils.h"
#include "xml/KelUnicode.h"

using namespace KelXml;

namespace {

// Messages ending in "position " get the number appended by RaisePlain; those ending in an opening
// quote get the offending character and then the position from RaiseFound, RaisePropChar or
// RaisePropQuote.
const char* const SInvalidDocumentProlog = "Invalid Document: Unexpected text in file prolog at position ";
const char* const SBeginningOfTag = "Invalid XML Element: Expected beginning of tag but \"";
const char* const SMalformedTag = "Invalid XML Element: malformed tag found (no valid name) at position ";
const char* const SEndOfTag = "Invalid XML Element: Expected end of tag but \"";
const char* const SEndOfData = "Invalid XML Element: Unexpected end of data at position ";
const char* const STooDeep = "Invalid XML Element: elements nested too deeply at position ";
const char* const SPropChar = "Invalid XML Element: Unexpected character in property declaration (\"";
const char* const SPropQuote =
    "Invalid XML Element: Unexpected character in property declaration. Expecting \" or ' but \"";
const char* const SCommentDashes = "Invalid Comment: \"--\" not allowed inside comments at position ";
const char* const SCommentEnd = "Invalid Comment: Unexpected end of data at position ";
const char* const SCDataEnd = "Invalid CDATA: Unexpected end of data at position ";

String Ascii(const char* S) { return Utf16FromAscii(S); }
String PositionText(TKelStringStream* S) { return IntText(S->PeekPosition()); }
String CharText(Cardinal C) { return String(1, CodePointToChar(C)); }

// Every parse error leaves here, with the peek cursor's place as its fields.
[[noreturn]] void Raise(String Message, TKelStringStream* S) {
  throw EKelSimpleXMLError(std::move(Message), S->PeekPosition(), S->PeekLine(), S->PeekColumn());
}

// The position in the text is the same peek position that Raise stores in the error's fields, so
// text and fields always agree.
[[noreturn]] void RaisePlain(const char* Msg, TKelStringStream* S) { Raise(Ascii(Msg) + PositionText(S), S); }

// Messages of the form ...but "x" found at position n
[[noreturn]] void RaiseFound(const char* Msg, Cardinal C, TKelStringStream* S) {
  Raise(Ascii(Msg) + CharText(C) + u"\" found at position " + PositionText(S), S);
}

[[noreturn]] void RaisePropChar(Cardinal C, TKelStringStream* S) {
  Raise(Ascii(SPropChar) + CharText(C) + u"\" found at position " + PositionText(S) + u")", S);
}

[[noreturn]] void RaisePropQuote(Cardinal C, TKelStringStream* S) {
  Raise(Ascii(SPropQuote) + CharText(C) + u"\"  found at position " + PositionText(S), S);
}

[[noreturn]] void RaisePattern(const char* Kind, Cardinal Expected, Cardinal Found, TKelStringStream* S) {
  Raise(Ascii(Kind) + u": expected \"" + CharText(Expected) + u"\" but found \"" + CharText(Found) +
            u"\" at position " + PositionText(S),
        S);
}

// Appends one code point as UTF-16: code points up to 0xFFFF take one unit, higher ones up to
// 0x10FFFF take a surrogate pair, and anything above becomes U+FFFD.
void Append(String& S, Cardinal C) {
  if (C <= 0xFFFF) {
    S.push_back(static_cast<Char>(C));
  } else if (C <= 0x10FFFF) {
    // Example: 0x1F600 minus 0x10000 is 0xF600; 0xF600 >> 10 is 0x3D, giving 0xD83D; 0xF600 &
    // 0x3FF is 0x200, giving 0xDE00.
    C -= 0x10000;
    S.push_back(static_cast<Char>(0xD800 | (C >> 10)));
    S.push_back(static_cast<Char>(0xDC00 | (C & 0x3FF)));
  } else {
    S.push_back(u'\xFFFD');
  }
}

// ':' is not a name character here, so every caller handles the prefix separator itself.
bool IsTagNameChar(Cardinal C) { return C == '-' || C == '.' || IsXmlNameChar(C); }

// Reads a fixed opener such as "<!--"; whitespace before a mismatch is skipped.
void ReadPattern(TKelStringStream* S, const char* Pattern, const char* Kind, const char* EndMessage) {
  // Whitespace is skipped at any point, not only before the first character, so "< !--" also
  // matches; any other mismatch raises Kind with the expected and the found character.
  for (const char* P = Pattern; *P;) {
    Cardinal C;
    if (!S->ReadUCS4(C)) RaisePlain(EndMessage, S);
    if (C == static_cast<Cardinal>(*P))
      ++P;
    else if (!IsXmlWhitespace(C))
      RaisePattern(Kind, static_cast<Cardinal>(*P), C, S);
  }
}

// Guards the recursion element -> child list -> element.
thread_local Integer ElementDepth = 0;

struct DepthGuard {
  explicit DepthGuard(TKelStringStream* S) {
    // The increment is undone before raising, because the destructor never runs for an object
    // whose constructor throws; without it, every too-deep error would leave the count one higher
    // for later loads on the thread.
    if (++ElementDepth > KelSimpleXMLMaxDepth) {
      --ElementDepth;
      RaisePlain(STooDeep, S);
    }
  }
  ~DepthGuard() { --ElementDepth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

// Byte-order mark at the stream's position, without moving it.
bool HasByteOrderMark(TStream* Stream) {
  // Reads at most three bytes and always seeks back, so the text stream built afterwards still
  // sees the mark and can skip it itself.
  Int64 Start = Stream->Position();
  Byte B[3] = {0, 0, 0};
  Integer N = Stream->Read(B, 3);
  Stream->SetPosition(Start);
  if (N >= 3 && B[0] == 0xEF && B[1] == 0xBB && B[2] == 0xBF) return true;
  // Only the UTF-8 mark and the FF FE mark are recognised; a two-byte stream can only match the
  // second.
  return N >= 2 && B[0] == 0xFF && B[1] == 0xFE;
}

}  // namespace

// ---------------------------------------------------------------- document entry points

void TKelSimpleXML::LoadFromFile(const String& FileName, TKelStringEncoding Encoding, Word CodePage) {
  // The whole file is read into memory and rewound, so parsing starts at its first byte.
  TMemoryStream Stream;
  Stream.LoadFromFile(FileName);
  Stream.SetPosition(0);
  LoadFromStream(&Stream, Encoding, CodePage);
}

void TKelSimpleXML::LoadFromResourceName(NativeUInt Instance, const String& ResName, TKelStringEncoding Encoding,
                                         Word CodePage) {
  TResourceStream Stream(Instance, ResName, RT_RCDATA);
  LoadFromStream(&Stream, Encoding, CodePage);
}

void TKelSimpleXML::LoadFromStream(TStream* Stream, TKelStringEncoding Encoding, Word CodePage) {
  // The previous tree and prolog are dropped first, so a load that fails part-way leaves only what
  // it parsed itself.
  FRoot->Clear();
  FRoot->FCutShort = false;
  FProlog->Clear();
  std::unique_ptr<TMemoryStream> Decoded;
  // The handler writes decoded bytes into a temporary stream that then replaces the input; the
  // unique_ptr keeps it alive until the text stream is done with it.
  if (OnDecodeStream) {
    Decoded = std::make_unique<TMemoryStream>();
    OnDecodeStream(this, Stream, Decoded.get());
    Decoded->SetPosition(0);
    Stream = Decoded.get();
  }
  std::unique_ptr<TKelStringStream> Text;
  switch (Encoding) {
    case seUTF8:
      Text = std::make_unique<TKelUTF8Stream>(Stream, false);
      break;
    case seUTF16:
      Text = std::make_unique<TKelUTF16Stream>(Stream, false);
      break;
    case seAuto: {
      // A byte-order mark names the encoding for certain; the declaration
      // must not switch such a text to another one.
      FLoadHasBOM = HasByteOrderMark(Stream);
      auto Auto = std::make_unique<TKelAutoStream>(Stream, false);
      // A zero code page leaves the auto stream's own default in place; the ANSI branch below sets
      // whatever code page is given, zero included.
      if (CodePage != 0) Auto->SetCodePage(CodePage);
      Text = std::move(Auto);
      break;
    }
    default: {
      auto Ansi = std::make_unique<TKelAnsiStream>(Stream, false);
      Ansi->SetCodePage(CodePage);
      Text = std::move(Ansi);
      break;
    }
  }
  // Runs on every exit, including an exception from the parse, so the flag is set only while this
  // load is in progress.
  const TScopeExit Reset([this] { FLoadHasBOM = false; });
  Text->SkipBOM();
  LoadFromStringStream(Text.get());
  // Read back after the parse because the XML declaration may have changed the code page; if the
  // parse throws, FCodePage and FEncoding keep their old values.
  if (auto* Auto = dynamic_cast<TKelAutoStream*>(Text.get())) {
    FCodePage = Auto->CodePage();
    FEncoding = Auto->Encoding();
  } else if (auto* Ansi = dynamic_cast<TKelAnsiStream*>(Text.get())) {
    FCodePage = Ansi->CodePage();
    FEncoding = Encoding;
  } else {
    FCodePage = CodePage;
    FEncoding = Encoding;
  }
}

void TKelSimpleXML::LoadFromStringStream(TKelStringStream* StringStream) {
  // Progress is reported once before any text is read and once after the root element.
  DoLoadProgress(StringStream);
  {
    // One code point per fill while the prolog is read, so that the encoding
    // named by the declaration applies from the very next byte.
    const Integer Saved = StringStream->BufferSize();
    StringStream->SetBufferSize(1);
    const TScopeExit Restore([StringStream, Saved] { StringStream->SetBufferSize(Saved); });
    FProlog->LoadFromStringStream(StringStream);
  }
  // The root element starts where the prolog stopped: at the first tag that the prolog does not
  // take.
  FRoot->LoadMarked(StringStream);
  DoLoadProgress(StringStream);
}

void TKelSimpleXML::LoadFromString(const String& Value) {
  TMemoryStream Stream;
  std::string Bytes;
  // Every UTF-16 unit is written low byte first, so 'A' (0x0041) becomes the bytes 41 00; the
  // stream is then read back as UTF-16.
  Bytes.reserve(Value.size() * 2);
  for (Char C : Value) {
    Bytes.push_back(static_cast<char>(C & 0xFF));
    Bytes.push_back(static_cast<char>(C >> 8));
  }
  // Nothing is written for an empty string, which then loads as an empty document.
  if (!Bytes.empty()) Stream.Write(Bytes.data(), static_cast<Integer>(Bytes.size()));
  Stream.SetPosition(0);
  LoadFromStream(&Stream, seUTF16, 1200);
}

// ---------------------------------------------------------------- prolog

void TKelSimpleXMLElemsProlog::LoadFromStringStream(TKelStringStream* StringStream) {
  TKelStringStream* S = StringStream;
  String Buf;
  for (;;) {
    Cardinal C;
    // The end of the text ends the prolog without error; any node kind still half collected in Buf
    // is simply dropped.
    if (!S->PeekUCS4(C)) return;
    if (Buf.empty()) {
      // Blanks between prolog nodes only move the peek cursor; each node reader skips them again
      // from the read cursor.
      if (IsXmlWhitespace(C)) continue;
      if (C != '<') RaisePlain(SInvalidDocumentProlog, S);
      Buf = u"<";
      continue;
    }
    // Blanks inside "<![CDATA" are not collected, so the comparison still matches when they appear
    // there.
    if (!(IsXmlWhitespace(C) && Buf == u"<![CDATA")) Buf.push_back(CodePointToChar(C));
    TKelSimpleXMLElem* Node = nullptr;
    // CDATA cannot be a prolog node; it is left for the root element's reader.
    if (Buf == u"<![CDATA[") return;
    if (Buf == u"<!--")
      Node = new TKelSimpleXMLElemComment(FSimpleXML);
    else if (Buf == u"<?xml-stylesheet")
      Node = new TKelSimpleXMLElemSheet(FSimpleXML);
    else if (Buf == u"<?xml ") {
      // One declaration: a second one would switch the code page in the
      // middle of the text, and no single encoding could save it again.
      if (Header()) RaisePlain(SInvalidDocumentProlog, S);
      Node = new TKelSimpleXMLElemHeader(FSimpleXML);
    } else if (Buf == u"<!DOCTYPE")
      Node = new TKelSimpleXMLElemDocType(FSimpleXML);
    else if (Buf == u"<?mso-application")
      Node = new TKelSimpleXMLElemMSOApplication(FSimpleXML);
    else if (Buf.size() > 3 && Buf[1] == u'?' && IsXmlWhitespace(C))
      Node = new TKelSimpleXMLElemProcessingInstruction(FSimpleXML);
    else if (Buf.size() < 2 || Buf[1] == u'!')
      continue;
    else if (Buf[1] != u'?')
      return;
    if (!Node) continue;
    Add(Node);
    Node->LoadMarked(S);
    // Clearing Buf lets the next node's "<" be recognised again.
    Buf.clear();
  }
}

// ---------------------------------------------------------------- child lists

void TKelSimpleXMLElems::LoadFromStringStream(TKelStringStream* StringStream) {
  TKelStringStream* S = StringStream;
  // Any children from an earlier load are removed before parsing.
  Clear();
  TKelSimpleXML* Doc = FParent ? FParent->SimpleXML() : nullptr;
  if (Doc) Doc->DoLoadProgress(S);
  // Without a document behind the list, whitespace-only runs are always discarded.
  const bool KeepWhitespace = Doc && Doc->Options().Contains(sxoKeepWhitespace);
  String Buf;
  bool TextSeen = false, WhitespaceSeen = false;
  for (;;) {
    Cardinal C;
    if (!S->PeekUCS4(C)) return;
    TKelSimpleXMLElem* Node = nullptr;
    // Characters before a "<" are only flagged here; a text node reads them later from the read
    // cursor.
    if (Buf.empty()) {
      if (C == '<')
        Buf = u"<";
      else if (IsXmlWhitespace(C))
        WhitespaceSeen = true;
      else
        TextSeen = true;
      continue;
    }
    // A whitespace-only run counts as content only with sxoKeepWhitespace; otherwise the element
    // reader skips it as blanks before its "<".
    const bool Pending = TextSeen || (WhitespaceSeen && KeepWhitespace);
    // An element is recognised when its name ends: "<a>" collects "<a" and then creates the
    // element on ">".
    if (C == ' ' || C == ':' || C == '>') {
      Node = new TKelSimpleXMLElemClassic(Doc);
      Buf.clear();
    } else if (C == '/' && Buf == u"<") {
      if (Pending) {
        Node = new TKelSimpleXMLElemText(Doc);
        Add(Node);
        Node->LoadMarked(S);
      }
      return;
    } else if (C == '/') {
      Node = new TKelSimpleXMLElemClassic(Doc);
      Buf.clear();
    } else if (Pending) {
      Node = new TKelSimpleXMLElemText(Doc);
      TextSeen = WhitespaceSeen = false;
    } else {
      if (!(IsXmlWhitespace(C) && Buf == u"<![CDATA")) Buf.push_back(CodePointToChar(C));
      if (Buf == u"<![CDATA[")
        Node = new TKelSimpleXMLElemCData(Doc);
      else if (Buf == u"<!--")
        Node = new TKelSimpleXMLElemComment(Doc);
      else if (Buf == u"<?")
        Node = new TKelSimpleXMLElemProcessingInstruction(Doc);
      if (Node) Buf.clear();
    }
    if (Node) {
      Add(Node);
      Node->LoadMarked(S);
    }
  }
}

// ---------------------------------------------------------------- attributes

void TKelSimpleXMLProps::LoadFromStringStream(TKelStringStream* StringStream) {
  TKelStringStream* S = StringStream;
  Clear();
  TKelSimpleXML* Doc = FParent ? FParent->SimpleXML() : nullptr;
  // States: 0 between attributes, 1 in a name, 2 after "=" waiting for a quote, 3 inside a quoted
  // value, 4 after a name and blanks waiting for "=".
  int State = 0;
  String Name, Prefix, Value;
  bool PrefixSet = false;
  Cardinal Quote = 0;
  for (;;) {
    Cardinal C;
    if (!S->PeekUCS4(C)) return;
    // State 0 only peeks at its terminators, so "/", ">" and "?" stay unread for the tag's reader.
    if (State == 0) {
      if (IsXmlWhitespace(C)) {
        S->ReadUCS4(C);
      } else if (C == '-' || C == '.' || C == '_' || IsXmlNameStart(C)) {
        S->ReadUCS4(C);
        Name.clear();
        Append(Name, C);
        Prefix.clear();
        PrefixSet = false;
        State = 1;
      } else if (C == '/' || C == '>' || C == '?') {
        return;
      } else {
        RaisePropChar(C, S);
      }
      continue;
    }
    // Running out of text here drops the half-read attribute through the check above; the tag's
    // reader then raises the end-of-data error.
    S->ReadUCS4(C);
    switch (State) {
      case 1:
        // One prefix at most and a name after it: "a::b=" or "a:=" could
        // not be written back as the same attribute.
        if (IsTagNameChar(C))
          Append(Name, C);
        else if (C == ':' && !PrefixSet && !Name.empty()) {
          Prefix = Name;
          PrefixSet = true;
          Name.clear();
        } else if (C == '=' && !Name.empty())
          State = 2;
        else if (IsXmlWhitespace(C) && !Name.empty())
          State = 4;
        else
          RaisePropChar(C, S);
        break;
      // Blanks may come between "=" and the quote, but the value must be quoted with either kind
      // of quote.
      case 2:
        if (IsXmlWhitespace(C)) break;
        if (C != '"' && C != '\'') RaisePropQuote(C, S);
        Quote = C;
        Value.clear();
        State = 3;
        break;
      // Everything up to the matching quote is kept, including "<", ">" and the other quote
      // character.
      case 3:
        if (C == Quote) {
          // Example: x:id = 'a&amp;b' gives prefix "x", name "id" and the value as DecodeValue
          // leaves it; an attribute without a prefix gets an empty namespace.
          if (Doc) Doc->DecodeValue(Value);
          Add(Name, Value)->SetNameSpace(Prefix);
          State = 0;
        } else {
          Append(Value, C);
        }
        break;
      // A name followed by a blank must still be followed by "="; a bare attribute such as "a b"
      // raises here.
      case 4:
        if (IsXmlWhitespace(C)) break;
        if (C != '=') RaisePropChar(C, S);
        State = 2;
        break;
    }
  }
}

// ---------------------------------------------------------------- node parsers

namespace {

Cardinal ReadInTag(TKelStringStream* S) {
  Cardinal C;
  // Unlike the peeking loops, running out of text inside a tag is always an error.
  if (!S->ReadUCS4(C)) RaisePlain(SEndOfData, S);
  return C;
}

// Blanks, then the "<" that opens an element; false when the text ends
// before any tag (an empty text).
bool ReadTagOpener(TKelStringStream* S) {
  for (;;) {
    Cardinal C;
    if (!S->ReadUCS4(C)) return false;
    if (C == '<') return true;
    if (!IsXmlWhitespace(C)) RaiseFound(SBeginningOfTag, C, S);
  }
}

// The element's name, its attributes into Elem, and how the start tag
// ends: true for ">" (content follows), false for "/>".
bool ReadStartTag(TKelStringStream* S, TKelSimpleXMLElem* Elem, String& Local, String& Prefix) {
  String NameBuf;
  for (;;) {
    const Cardinal C = ReadInTag(S);
    // Example: "<p:a x='1'/>" gives prefix "p" and local name "a", reads the attributes, and then
    // returns false after the "/>".
    if (IsTagNameChar(C))
      Append(NameBuf, C);
    else if (C == ':' && Prefix.empty()) {
      Prefix = NameBuf;
      NameBuf.clear();
    } else if (IsXmlWhitespace(C)) {
      if (NameBuf.empty()) RaisePlain(SMalformedTag, S);
      Local = NameBuf;
      Elem->Properties()->LoadFromStringStream(S);
      break;
    } else if ((C == '/' || C == '>') && !NameBuf.empty()) {
      // "<>" or "<p:>" has no name, and a nameless element would be
      // saved without its tags.
      Local = NameBuf;
      if (C == '>') return true;
      if (const Cardinal E = ReadInTag(S); E != '>') RaiseFound(SEndOfTag, E, S);
      return false;
    } else {
      RaisePlain(SMalformedTag, S);
    }
  }
  // After the attributes.
  for (;;) {
    const Cardinal C = ReadInTag(S);
    if (IsXmlWhitespace(C)) continue;
    if (C == '>') return true;
    if (C != '/') RaiseFound(SEndOfTag, C, S);
    if (const Cardinal E = ReadInTag(S); E != '>') RaiseFound(SEndOfTag, E, S);
    return false;
  }
}

// "</name>" after the content, blanks allowed before it and before its ">";
// the name must be the start tag's.
void ReadEndTag(TKelStringStream* S, const String& Local, const String& Prefix) {
  Cardinal C;
  do {
    C = ReadInTag(S);
  } while (IsXmlWhitespace(C));
  if (C != '<') RaiseFound(SEndOfTag, C, S);
  if ((C = ReadInTag(S)) != '/') RaiseFound(SEndOfTag, C, S);
  String EndName;
  // The end name is collected with its ':' included, so it can be compared against "prefix:local"
  // as a whole.
  for (C = ReadInTag(S); IsTagNameChar(C) || C == ':'; C = ReadInTag(S)) Append(EndName, C);
  if (C != '>' && !IsXmlWhitespace(C)) RaisePlain(SMalformedTag, S);
  // Unprefixed names must match exactly; a prefixed name is compared through TextEquals on the
  // joined "prefix:local" form.
  const bool Match = Prefix.empty() ? Local == EndName : TextEquals(Prefix + u":" + Local, EndName, false);
  if (!Match)
    Raise(u"Invalid XML Element: Erroneous end of tag, expecting </" + Local + u"> but </" + EndName +
              u"> found at position " + PositionText(S),
          S);
  while (IsXmlWhitespace(C)) C = ReadInTag(S);
  if (C != '>') RaiseFound(SEndOfTag, C, S);
}

}  // namespace

void TKelSimpleXMLElemClassic::LoadFromStringStream(TKelStringStream* StringStream) {
  TKelStringStream* S = StringStream;
  if (FSimpleXML) FSimpleXML->DoLoadProgress(S);
  // No tag at all is an empty text; a tag cut short is a damaged file,
  // which must never load as if it were whole.
  if (!ReadTagOpener(S)) return;
  // The guard covers the whole content, so each nested element read through Items() adds one level
  // until it returns.
  const DepthGuard Depth(S);
  String Local, Prefix;
  const bool HasContent = ReadStartTag(S, this, Local, Prefix);
  if (HasContent) {
    // Named before its content: a load that stops inside keeps the name.
    SetName(Local);
    FNameSpace = Prefix;
    Items()->LoadFromStringStream(S);
    ReadEndTag(S, Local, Prefix);
  }
  // A lone text inside becomes the element's value.
  String ValueText;
  bool HasText = false;
  // Self-closing elements skip this block and end up with an empty value and no children.
  if (HasContent && FItems && FItems->Count() == 1) {
    if (auto* Text = dynamic_cast<TKelSimpleXMLElemText*>(FItems->GetItem(0))) {
      ValueText = Text->Value();
      HasText = true;
      // Dropping the list leaves the text only as the element's value.
      FItems.reset();
    }
  }
  SetName(Local);
  if (HasText)
    FValue = ValueText;
  else {
    FValue.clear();
    if (FSimpleXML) FSimpleXML->DecodeValue(FValue);
  }
  FNameSpace = Prefix;
  if (FSimpleXML) {
    FSimpleXML->DoTagParsed(FName);
    FSimpleXML->DoValueParsed(FName, FValue);
  }
}

void TKelSimpleXMLElemText::LoadFromStringStream(TKelStringStream* StringStream) {
  TKelStringStream* S = StringStream;
  if (FSimpleXML) FSimpleXML->DoLoadProgress(S);
  String Text;
  Cardinal C;
  // Reads up to the next "<" or the end of the text, so every character in between becomes part of
  // the text.
  while (S->PeekUCS4(C) && C != '<') {
    S->ReadUCS4(C);
    Append(Text, C);
  }
  if (!FSimpleXML) {
    FValue = Text;
    return;
  }
  FSimpleXML->DecodeValue(Text);
  // Trimming works on a copy, so the decoded text is still at hand for the whitespace-only case.
  String Trimmed = Text;
  const TKelSimpleXMLOptions O = FSimpleXML->Options();
  if (O.Contains(sxoTrimPrecedingTextWhitespace)) Trimmed = TrimLeftControl(Trimmed);
  if (O.Contains(sxoTrimFollowingTextWhitespace)) Trimmed = TrimRightControl(Trimmed);
  // Example: "  \n " trimmed on both sides is empty; it is kept as read with sxoKeepWhitespace,
  // and otherwise it becomes empty.
  FValue = (Trimmed.empty() && O.Contains(sxoKeepWhitespace)) ? Text : Trimmed;
  FSimpleXML->DoValueParsed(String(), FValue);
}

void TKelSimpleXMLElemComment::LoadFromStringStream(TKelStringStream* StringStream) {
  TKelStringStream* S = StringStream;
  if (FSimpleXML) FSimpleXML->DoLoadProgress(S);
  ReadPattern(S, "<!--", "Invalid Comment", SCommentEnd);
  String Content;
  auto Next = [S]() {
    Cardinal C;
    if (!S->ReadUCS4(C)) RaisePlain(SCommentEnd, S);
    return C;
  };
  for (;;) {
    Cardinal C = Next();
    // A single '-' is content: "a-b" is stored as read.
    if (C != '-') {
      Append(Content, C);
      continue;
    }
    Cardinal C2 = Next();
    if (C2 != '-') {
      Content.push_back(u'-');
      Append(Content, C2);
      continue;
    }
    // "--" must be followed by ">": "a--b" raises, and so does "--->".
    if (Next() != '>') RaisePlain(SCommentDashes, S);
    break;
  }
  FValue = Content;
  if (FSimpleXML) FSimpleXML->DoValueParsed(String(), FValue);
}

void TKelSimpleXMLElemCData::LoadFromStringStream(TKelStringStream* StringStream) {
  TKelStringStream* S = StringStream;
  if (FSimpleXML) FSimpleXML->DoLoadProgress(S);
  ReadPattern(S, "<![CDATA[", "Invalid CDATA", SCDataEnd);
  String Content;
  auto Next = [S]() {
    Cardinal C;
    if (!S->ReadUCS4(C)) RaisePlain(SCDataEnd, S);
    return C;
  };
  for (bool Done = false; !Done;) {
    Cardinal C = Next();
    if (C != ']') {
      Append(Content, C);
      continue;
    }
    Cardinal C2 = Next();
    if (C2 != ']') {
      Content.push_back(u']');
      Append(Content, C2);
      continue;
    }
    // Extra ']' characters before "]]>" are content: "]]]>" ends the section with the content "]".
    for (;;) {
      Cardinal C3 = Next();
      if (C3 == '>') {
        Done = true;
        break;
      }
      // Each further ']' shifts the window by one: one ']' goes into the content and two stay
      // pending.
      if (C3 == ']') {
        Content.push_back(u']');
        continue;
      }
      // Two ']' followed by anything other than '>' or ']' are ordinary content, as in "]]x".
      Content += u"]]";
      Append(Content, C3);
      break;
    }
  }
  FValue = Content;
  if (FSimpleXML) FSimpleXML->DoValueParsed(String(), FValue);
}

void TKelSimpleXMLElemProcessingInstruction::LoadFromStringStream(TKelStringStream* StringStream) {
  TKelStringStream* S = StringStream;
  if (FSimpleXML) FSimpleXML->DoLoadProgress(S);
  String NameBuf, Prefix;
  bool PrefixSet = false;
  int State = 0;
  // States: 0 blanks before "<", 1 the "?", 2 the name, 3 blanks after the attributes, 4 the
  // closing ">".
  for (bool Done = false; !Done;) {
    Cardinal C;
    if (!S->ReadUCS4(C)) RaisePlain(SCommentEnd, S);
    switch (State) {
      case 0:
        if (C == '<')
          State = 1;
        else if (!IsXmlWhitespace(C))
          RaiseFound(SBeginningOfTag, C, S);
        break;
      case 1:
        if (C != '?') RaisePlain(SMalformedTag, S);
        State = 2;
        break;
      case 2:
        if (IsTagNameChar(C))
          Append(NameBuf, C);
        else if (C == ':' && !PrefixSet) {
          Prefix = NameBuf;
          PrefixSet = true;
          NameBuf.clear();
        } else if (IsXmlWhitespace(C) && !NameBuf.empty()) {
          // Attributes follow only after a blank and a non-empty name; the attribute reader stops
          // at the "?" without consuming it, and state 3 reads it.
          Properties()->LoadFromStringStream(S);
          State = 3;
        } else if (C == '?')
          State = 4;
        else
          RaisePlain(SMalformedTag, S);
        break;
      case 3:
        if (IsXmlWhitespace(C)) break;
        if (C != '?') RaiseFound(SEndOfTag, C, S);
        State = 4;
        break;
      case 4:
        if (C != '>') RaiseFound(SEndOfTag, C, S);
        Done = true;
        break;
    }
  }
  SetName(NameBuf);
  FNameSpace = Prefix;
}

void TKelSimpleXMLElemHeader::LoadFromStringStream(TKelStringStream* StringStream) {
  TKelSimpleXMLElemProcessingInstruction::LoadFromStringStream(StringStream);
  // The declaration is read before its encoding is known, so it must be
  // ASCII: anything else would be read in one code page and saved in another.
  for (Integer I = 0; I < PropertyCount(); ++I) {
    // Only characters above 0x7E are rejected, so control characters still pass this check.
    const TKelSimpleXMLProp* Prop = Properties()->GetItem(I);
    for (const String* Text : {&Prop->Name(), &Prop->Value()})
      for (Char C : *Text)
        if (C > 0x7E) RaisePlain(SInvalidDocumentProlog, StringStream);
  }
  // A missing or empty encoding attribute gives code page 0.
  TKelSimpleXMLProp* P = Properties()->GetItemNamed(u"encoding");
  Word CP = (P && !P->Value().empty()) ? CharsetNameToCodePage(P->Value()) : Word(0);
  if (auto* Auto = dynamic_cast<TKelAutoStream*>(StringStream)) {
    // A byte-order mark names the encoding for certain: the declaration
    // must not switch such a text to another one.
    if (Auto->BOM().empty()) Auto->SetCodePage(CP);
  } else if (auto* Ansi = dynamic_cast<TKelAnsiStream*>(StringStream)) {
    Ansi->SetCodePage(CP);
  } else if (!dynamic_cast<TKelUTF8Stream*>(StringStream) && !dynamic_cast<TKelUTF16Stream*>(StringStream)) {
    // This error carries only its message and no position fields, unlike the errors raised through
    // Raise.
    throw EKelSimpleXMLError(u"No matching charset");
  }
}

void TKelSimpleXMLElemDocType::LoadFromStringStream(TKelStringStream* StringStream) {
  TKelStringStream* S = StringStream;
  if (FSimpleXML) FSimpleXML->DoLoadProgress(S);
  ReadPattern(S, "<!DOCTYPE", "Invalid Header", SCommentEnd);
  String Content;
  // Starts with '>', switches to ']' at each '[' and back to '>' at the next ']', so a '>' inside
  // a bracketed internal subset does not end the declaration.
  Cardinal Terminator = '>';
  for (;;) {
    Cardinal C;
    if (!S->ReadUCS4(C)) RaisePlain(SCommentEnd, S);
    // Example: "<!DOCTYPE r [<!ELEMENT r ANY>]>" keeps the inner '>' because ']' is the terminator
    // then, switches back at ']' and stops at the final '>'.
    if (C == Terminator && C == '>') break;
    if (C == Terminator)
      Terminator = '>';
    else if (C == '[')
      Terminator = ']';
    Append(Content, C);
  }
  // The blank after the keyword is trimmed, so the example gives "r [<!ELEMENT r ANY>]".
  FValue = TrimLeftAsciiSpace(Content);
  if (FSimpleXML) FSimpleXML->DoValueParsed(String(), FValue);
}
