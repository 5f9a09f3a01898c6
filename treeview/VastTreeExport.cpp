// Renderings of a string tree's cells: HTML, RTF, separated text, a walk
// that fires events for a caller-made format, and a CSV file.
#include "treeview/VastTreeExport.h"

#include <algorithm>
#include <string>

#include "rtl/Encoding.h"
#include "rtl/Math.h"
#include "rtl/ScopeExit.h"
#include "rtl/StringList.h"
#include "rtl/SysUtils.h"

namespace {

// Text and attribute values: a cell text may hold markup or quotes.
String HtmlEscape(const String& S) {
  // Each of the five characters becomes its entity and every other code unit is copied, so a<b
  // becomes a&lt;b. Because the input is read one code unit at a time, an ampersand written by an
  // earlier replacement is never escaped again. The reserve is only a starting size, since each
  // escape makes the result longer.
  String R;
  R.reserve(S.size());
  for (Char C : S) {
    switch (C) {
      case u'&':
        R += u"&amp;";
        break;
      case u'<':
        R += u"&lt;";
        break;
      case u'>':
        R += u"&gt;";
        break;
      case u'"':
        R += u"&quot;";
        break;
      case u'\'':
        R += u"&#39;";
        break;
      default:
        R += C;
    }
  }
  return R;
}

// A font name inside a CSS rule or style attribute: characters that would
// end the quoted name, the rule or the style element are dropped.
String CssFontName(const String& S) {
  // Nothing is escaped; unwanted characters are simply left out, control characters below 0x20
  // among them. For example, Arial;{x} becomes Arialx.
  String R;
  for (Char C : S)
    if (C >= 0x20 && C != u'\'' && C != u'"' && C != u'\\' && C != u'<' && C != u'>' && C != u'{' && C != u'}' &&
        C != u';')
      R += C;
  return R;
}

// The low byte is written first, so 0x0000FF gives #FF0000. This matches the RTF colour table
// below, which also takes red from the low byte. Callers pass values through ExportColorToRGB
// first, so the top byte is zero.
String HexColor(TColor RGB) {
  static const char Digits[] = "0123456789ABCDEF";
  const auto U = static_cast<Cardinal>(RGB);
  String R = u"#";
  for (int Shift : {0, 8, 16}) {
    const Byte B = static_cast<Byte>(U >> Shift);
    R += static_cast<Char>(Digits[B >> 4]);
    R += static_cast<Char>(Digits[B & 15]);
  }
  return R;
}

// The style bits of the stored font (the platform font model's numbers).
constexpr Integer FontBold = 1, FontItalic = 2, FontUnderline = 4;

// PPI falls back to 96 when it is not positive. A negative Height gives a positive point size: -16
// at 96 PPI gives round(16*72/96) = 12. A positive Height gives the negated value, for example 16
// gives -12, which Style reads as a sign to write the size in pixels.
Integer FontPointSize(const TVTHeaderFont& F, Integer PPI) {
  if (F.Height < 0) return static_cast<Integer>(Round(-F.Height * 72.0 / (PPI > 0 ? PPI : 96)));
  return -static_cast<Integer>(Round(F.Height * 72.0 / (PPI > 0 ? PPI : 96)));
}

// With an empty separator, only a double quote, CR or LF forces quoting.
bool NeedsQuoting(const String& Cell, const String& Separator) {
  if (!Separator.empty() && Cell.find(Separator) != String::npos) return true;
  return Cell.find_first_of(u"\"\r\n") != String::npos;
}

// Each embedded double quote is doubled and the whole is wrapped in quotes, so the text a"b
// becomes "a""b".
String Quoted(const String& Cell) {
  String R = u"\"";
  for (Char C : Cell) {
    if (C == u'"') R += u'"';
    R += C;
  }
  return R + u"\"";
}

// Every mode other than left-to-right swaps left and right justification; centre, and any other
// value, is returned unchanged.
TAlignment ExportMirrored(TAlignment A, TBiDiMode BiDi) {
  if (BiDi == bdLeftToRight) return A;
  if (A == taLeftJustify) return taRightJustify;
  if (A == taRightJustify) return taLeftJustify;
  return A;
}

// For a right-to-left mode the alignment is mirrored and dir="rtl" added, so a right-justified
// column there gives dir="rtl" align=left. Every alignment that ends up neither right nor centre
// gives align=left.
String AlignmentAttributes(TAlignment A, TBiDiMode BiDi) {
  String R;
  if (BiDi != bdLeftToRight) {
    A = ExportMirrored(A, BiDi);
    R += u" dir=\"rtl\"";
  }
  if (A == taRightJustify) return R + u" align=right";
  if (A == taCenter) return R + u" align=center";
  return R + u" align=left";
}

// The RTF of a name in the font table: control characters and the
// characters that would end the entry or the group are escaped.
RawByteString RtfFontName(const String& S) {
  RawByteString R;
  for (Char C : S) {
    if (C >= 0x20 && C < 0x7F && C != u'\\' && C != u'{' && C != u'}' && C != u';') {
      R += static_cast<char>(C);
    } else {
      R += "\\u" + std::to_string(static_cast<int16_t>(C)) + "\\'3f";
    }
  }
  return R;
}

}  // namespace

// ---------------------------------------------------------------- TCustomVastStringTree

TVTExportLook TCustomVastStringTree::GetExportLook() {
  // Only the font is filled in; HasBorder, BorderWidth and Color keep what a default-constructed
  // TVTExportLook holds.
  TVTExportLook Look;
  Look.Font = Header().Font();
  return Look;
}

// A colour whose top byte is not 0xFF is a plain value, and only its low 24 bits are kept. With
// the top byte 0xFF, the low byte selects one of the cases below, so 0xFF00000F gives 0xF0F0F0 and
// 0xFF000008 gives 0.
TColor TCustomVastStringTree::ExportColorToRGB(TColor Color) {
  if ((static_cast<Cardinal>(Color) & 0xFF000000u) != 0xFF000000u) return Color & 0xFFFFFF;
  switch (Color & 0xFF) {
    case 5:
      return 0xFFFFFF;  // window
    case 15:
      return 0xF0F0F0;  // button face
    default:
      return 0;  // texts and the rest
  }
}

// Sets both out-parameters together: the first node of the chosen set and a step function for the
// same set. Calling it twice therefore gives two identical walks. The step lambdas capture this,
// so they are valid only while the tree lives. A checked source means csCheckedNormal only, and
// any source not listed walks every node.
void TCustomVastStringTree::BeginSourceWalk(TVSTTextSourceType Source, PVastNode& Node, TVTNextNodeProc& NextNodeProc) {
  switch (Source) {
    case tstInitialized:
      Node = GetFirstInitialized();
      NextNodeProc = [this](PVastNode N) { return GetNextInitialized(N); };
      break;
    case tstSelected:
      Node = GetFirstSelected();
      NextNodeProc = [this](PVastNode N) { return GetNextSelected(N); };
      break;
    case tstCutCopySet:
      Node = GetFirstCutCopy();
      NextNodeProc = [this](PVastNode N) { return GetNextCutCopy(N); };
      break;
    case tstVisible:
      Node = GetFirstVisible();
      NextNodeProc = [this](PVastNode N) { return GetNextVisible(N); };
      break;
    case tstChecked:
      Node = GetFirstChecked(csCheckedNormal);
      NextNodeProc = [this](PVastNode N) { return GetNextChecked(N, csCheckedNormal); };
      break;
    default:
      Node = GetFirst();
      NextNodeProc = [this](PVastNode N) { return GetNext(N); };
  }
}

// Decides whether a walked node is exported under the tree's export mode. For
// emVisibleDueToExpansion, only the direct parent is examined: a top-level node passes, and so
// does one whose parent is expanded. Modes not listed let every node through.
bool TCustomVastStringTree::PassesExportMode(PVastNode Node) {
  switch (TreeOptions().ExportMode()) {
    case emChecked:
      return GetCheckState(Node) == csCheckedNormal;
    case emUnchecked:
      return GetCheckState(Node) == csUncheckedNormal;
    case emVisibleDueToExpansion: {
      PVastNode Parent = GetNodeParent(Node);
      return !Parent || GetExpanded(Parent);
    }
    case emSelected:
      return GetSelected(Node);
    default:
      return true;
  }
}

// The export type goes into the event arguments, so a DoGetText handler can give each format its
// own texts; the result carries both CellText and StaticText.
TVSTGetCellTextEventArgs TCustomVastStringTree::ExportedTexts(PVastNode Node, TColumnIndex Column, TVTExportType Type) {
  TVSTGetCellTextEventArgs E;
  E.Node = Node;
  E.Column = Column;
  E.ExportType = Type;
  DoGetText(E);
  return E;
}

// ---------------------------------------------------------------- HTML

// The HTML rendering, part by part: the style sheet and the table's start,
// the head row of the columns, one row a node. The export's settings are
// read once, as it starts.
class TCustomVastStringTree::THtmlExport {
public:
  explicit THtmlExport(TCustomVastStringTree& Tree);

  // Each call appends to one buffer, so ContentToHTML calls them in this order: StyleSheet,
  // TableStart, HeaderRow when columns are used, NodeRow for each node, then Finish.
  void StyleSheet();
  void TableStart(const String& Caption);
  void HeaderRow();
  void NodeRow(PVastNode Node);
  String Finish();

  // Chooses between one cell per visible column and a single cell per row.
  const bool Columns;
  Cardinal Deepest = 0;  // the deepest level exported: the main column spans the levels above it
  // Set by the caller before HeaderRow and NodeRow; it stays empty for a tree without columns.
  TColumnsArray Visible;
  // Set by the caller before the node rows; when true, each cell's static text follows its text
  // after a space.
  bool ShowStatic = false;

private:
  // The font as a CSS class rule (Name) or, with no name, a style attribute.
  String Style(const String& Name, const TVTHeaderFont& F) const;
  void Cell(PVastNode Node, TVastTreeColumn* C, Cardinal Level, Integer Height);

  // The export holds a reference to the tree, so it must not outlive it.
  TCustomVastStringTree& T;
  TBufferedString Buffer;
  const TVTExportLook Look;
  const Integer PPI;
  const TColumnIndex Main;
  const TVTPaintOptions Paint;
  // Padding is a CSS fragment built from the tree's margin and shared by both border classes and
  // the head row. IndentWidth is the tree's indent as digits and sets the width of each indenting
  // cell.
  const String Padding, IndentWidth;
};

// Everything except Visible, Deepest and ShowStatic is read once here into const members, so the
// markup uses the settings as they were when the export began.
TCustomVastStringTree::THtmlExport::THtmlExport(TCustomVastStringTree& Tree)
    : Columns(Tree.Header().UseColumns()),
      T(Tree),
      Look(Tree.GetExportLook()),
      PPI(Tree.Host().PixelsPerInch()),
      Main(Tree.Header().MainColumn()),
      Paint(Tree.TreeOptions().PaintOptions()),
      Padding(u"padding-left: " + IntToStr(Tree.Margin()) + u"px; padding-right: " + IntToStr(Tree.Margin()) + u"px;"),
      IndentWidth(IntToStr(Tree.Indent())) {}

// A named rule sits inside the style element and only loses what CssFontName drops. An attribute
// also gets HTML escaping, because it sits inside a double-quoted value. Height -16 at 96 PPI
// gives font-size: 12pt, while Height 13 makes FontPointSize negative and gives font-size: 13px.
String TCustomVastStringTree::THtmlExport::Style(const String& Name, const TVTHeaderFont& F) const {
  String R = Name.empty() ? String(u" style=\"") : u"." + Name + u"{";
  const String FontName = Name.empty() ? HtmlEscape(CssFontName(F.Name)) : CssFontName(F.Name);
  R += u"font-family: '" + FontName + u"'; ";
  const Integer Size = FontPointSize(F, PPI);
  if (Size < 0)
    R += u"font-size: " + IntToStr(F.Height) + u"px; ";
  else
    R += u"font-size: " + IntToStr(Size) + u"pt; ";
  R += String(u"font-style: ") + ((F.Style & FontItalic) ? u"italic" : u"normal") + u"; ";
  R += String(u"font-weight: ") + ((F.Style & FontBold) ? u"bold" : u"normal") + u"; ";
  R += String(u"text-decoration: ") + ((F.Style & FontUnderline) ? u"underline" : u"none") + u"; ";
  R += u"color: " + HexColor(T.ExportColorToRGB(F.Color)) + u";";
  return R + (Name.empty() ? u"\"" : u"}");
}

// Defines the classes the rows use: default from the look's font, header from the header font,
// noborder for indent cells and normalborder for text cells. The grid-line paint options switch
// their borders on.
void TCustomVastStringTree::THtmlExport::StyleSheet() {
  Buffer.Add(u"<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
  Buffer.Add(u"<style type=\"text/css\">");
  Buffer.AddNewLine();
  Buffer.Add(Style(u"default", Look.Font));
  Buffer.AddNewLine();
  Buffer.Add(Style(u"header", T.Header().Font()));
  Buffer.AddNewLine();
  const String LineStyleText = T.LineStyle() == lsSolid ? u"solid;" : u"dotted;";
  // The noborder rule is left open in both branches; the padding line below closes it.
  if (Paint.Contains(toShowHorzGridLines))
    Buffer.Add(u".noborder{ border-bottom:1px; border-left: 0px; border-right: 0px; border-top: 1px;border-style:" +
               LineStyleText);
  else
    Buffer.Add(u".noborder{border-style: none;");
  Buffer.Add(Padding + u"}");
  Buffer.AddNewLine();
  Buffer.Add(u".normalborder {vertical-align: top; ");
  Buffer.Add(Paint.Contains(toShowVertGridLines) ? u"border-right: 1px; border-left: 1px; "
                                                 : u"border-right: none; border-left:none; ");
  Buffer.Add(Paint.Contains(toShowHorzGridLines) ? u"border-top: 1px; border-bottom: 1px; "
                                                 : u"border-top:none; border-bottom: none;");
  Buffer.Add(u"border-width: thin; border-style: " + LineStyleText + Padding + u"}");
  Buffer.Add(u"</style>");
  Buffer.AddNewLine();
}

// The caption is an escaped attribute value. The border is one more than Look.BorderWidth, so a
// width of 0 gives border="1".
void TCustomVastStringTree::THtmlExport::TableStart(const String& Caption) {
  String TableAttributes = u" ";
  if (!Caption.empty()) TableAttributes += u"caption=\"" + HtmlEscape(Caption) + u"\"";
  if (Look.HasBorder) TableAttributes += u" border=\"" + IntToStr(Look.BorderWidth + 1) + u"\" frame=box";
  Buffer.Add(u"<table class=\"default\" style=\"border-collapse: collapse;\" bgcolor=" +
             HexColor(T.ExportColorToRGB(Look.Color)) + TableAttributes + u" cellspacing=\"0\">");
  Buffer.AddNewLine();
}

// The header events wrap the whole row and the column events wrap each head cell, in that nesting.
void TCustomVastStringTree::THtmlExport::HeaderRow() {
  if (T.OnBeforeHeaderExport) T.OnBeforeHeaderExport(&T, etHTML);
  Buffer.Add(u"<tr class=\"header\" style=\"" + Padding + u"\">");
  Buffer.AddNewLine();
  for (TVastTreeColumn* C : Visible) {
    if (T.OnBeforeColumnExport) T.OnBeforeColumnExport(&T, etHTML, C);
    Buffer.Add(u"<th height=\"" + IntToStr(T.Header().Height()) + u"px\"" +
               AlignmentAttributes(C->CaptionAlignment(), C->BiDiMode()));
    // The main column's head spans the indenting cells and the text cell of the deepest rows:
    // Deepest 2 gives colspan 3.
    if (C->Index() == Main && Deepest > 0) Buffer.Add(u" colspan=\"" + IntToStr(Deepest + 1) + u"\"");
    Buffer.Add(u" bgcolor=" + HexColor(T.ExportColorToRGB(vtclBtnFace)) + u" width=\"" + IntToStr(C->Width()) +
               u"px\">");
    Buffer.Add(HtmlEscape(C->Text()));
    Buffer.Add(u"</th>");
    if (T.OnAfterColumnExport) T.OnAfterColumnExport(&T, etHTML, C);
  }
  Buffer.Add(u"</tr>");
  Buffer.AddNewLine();
  if (T.OnAfterHeaderExport) T.OnAfterHeaderExport(&T, etHTML);
}

// One cell (C null: the tree without columns); the main column's is
// indented by an empty cell a level and spans the levels below its own.
void TCustomVastStringTree::THtmlExport::Cell(PVastNode Node, TVastTreeColumn* C, Cardinal Level, Integer Height) {
  // NoColumn stands for the tree without columns in the text and paint queries.
  const TColumnIndex Index = C ? C->Index() : NoColumn;
  const TVSTGetCellTextEventArgs E = T.ExportedTexts(Node, Index, etHTML);
  TVTHeaderFont CellFont = Look.Font;
  // ExportPaintText may change CellFont. Only when it reports a change does the cell get its own
  // style attribute; otherwise the default class font applies.
  const bool FontChanged = T.ExportPaintText(Node, Index, ttNormal, CellFont);
  // With no column the cell counts as parent-coloured, so the C->Color() calls below are reached
  // only with a non-null C.
  const bool ParentColor = !C || C->Options().Contains(coParentColor);
  if (!C || Index == Main) {
    // One empty cell is written for each level above the node, so Level 2 writes two. With a
    // parent colour, only the first carries the height and the border class.
    for (Cardinal I = 0; I < Level; ++I) {
      if (ParentColor)
        Buffer.Add(I == 0 ? u" <td height=\"" + IntToStr(Height) + u"px\" class=\"normalborder\">&nbsp;</td>"
                          : String(u" <td>&nbsp;</td>"));
      else
        Buffer.Add(u"<td class=\"noborder\" width=\"" + IndentWidth + u"\" height=\"" + IntToStr(Height) +
                   u"px\" bgcolor=" + HexColor(T.ExportColorToRGB(C->Color())) + u">&nbsp;</td>");
    }
  }
  if (FontChanged)
    Buffer.Add(u" <td class=\"normalborder\" " + Style(String(), CellFont) + u" height=\"" + IntToStr(Height) +
               u"px\"");
  else
    Buffer.Add(u" <td class=\"normalborder\"  height=\"" + IntToStr(Height) + u"px\"");
  Buffer.Add(C ? AlignmentAttributes(C->Alignment(), C->BiDiMode()) : AlignmentAttributes(T.Alignment(), T.BiDiMode()));
  // The text cell spans the remaining levels, so every row has Deepest + 1 cells in the main
  // column. For example, with Deepest 3 and Level 1, one indent cell plus colspan 3 gives 4.
  if ((!C || Index == Main) && Level < Deepest) Buffer.Add(u" colspan=\"" + IntToStr(Deepest - Level + 1) + u"\"");
  if (C && !ParentColor) Buffer.Add(u" bgcolor=" + HexColor(T.ExportColorToRGB(C->Color())));
  Buffer.Add(u">" + HtmlEscape(E.CellText));
  // The static text is escaped separately and joined after a space.
  if (ShowStatic && !E.StaticText.empty()) Buffer.Add(u" " + HtmlEscape(E.StaticText));
  Buffer.Add(u"</td>");
}

// Only columns whose options hold coVisible get a cell. The after-node event fires before the
// closing </tr> is added.
void TCustomVastStringTree::THtmlExport::NodeRow(PVastNode Node) {
  if (T.OnBeforeNodeExport) T.OnBeforeNodeExport(&T, etHTML, Node);
  Buffer.Add(u" <tr class=\"default\">");
  Buffer.AddNewLine();
  const Cardinal Level = T.GetNodeLevel(Node);
  const Integer Height = static_cast<Integer>(T.GetNodeHeight(Node));
  if (Columns) {
    for (TVastTreeColumn* C : Visible)
      if (C->Options().Contains(coVisible)) Cell(Node, C, Level, Height);
  } else {
    Cell(Node, nullptr, Level, Height);
  }
  if (T.OnAfterNodeExport) T.OnAfterNodeExport(&T, etHTML, Node);
  Buffer.Add(u" </tr>");
  Buffer.AddNewLine();
}

// Closes the table and returns everything buffered, from the meta and style elements through the
// rows.
String TCustomVastStringTree::THtmlExport::Finish() {
  Buffer.Add(u"</table>");
  return Buffer.AsString();
}

// The source is walked twice. The first walk ignores cancelling and finds the deepest exported
// level, so colspans are known before any row is written. The second writes the rows and stops
// when the operation is cancelled, yet a closed table is still returned. The scope guard runs
// EndOperation however the method is left.
String TCustomVastStringTree::ContentToHTML(TVSTTextSourceType Source, const String& Caption) {
  BeginOperation(okExport);
  TScopeExit Done([this] { EndOperation(okExport); });
  THtmlExport Html(*this);
  Html.StyleSheet();
  Html.TableStart(Caption);

  PVastNode Node = nullptr;
  TVTNextNodeProc Next;
  BeginSourceWalk(Source, Node, Next);
  for (; Node; Node = Next(Node))
    if (PassesExportMode(Node)) Html.Deepest = std::max(Html.Deepest, GetNodeLevel(Node));

  // Visible must be set before HeaderRow and the node rows; without columns there is no head row
  // and no per-column cells.
  if (Html.Columns) {
    Html.Visible = Header().Columns().GetVisibleColumns();
    Html.HeaderRow();
  }

  Html.ShowStatic = StringOptions().Contains(toShowStaticText);
  BeginSourceWalk(Source, Node, Next);
  for (; Node && !OperationCanceled(); Node = Next(Node))
    if (PassesExportMode(Node)) Html.NodeRow(Node);
  return Html.Finish();
}

// ---------------------------------------------------------------- RTF

// The RTF rendering, part by part: the table's cell edges, the head row,
// one row a node, then the document around them with the font and colour
// tables the texts filled as they went.
class TCustomVastStringTree::TRtfExport {
public:
  explicit TRtfExport(TCustomVastStringTree& Tree);

  // Called in this order: RowLayout, HeaderRow when columns are used, NodeRow for each node, then
  // Document. Document comes last because the font and colour tables are only complete once every
  // text has been written.
  void RowLayout();
  void HeaderRow();
  void NodeRow(PVastNode Node);
  RawByteString Document();

  const bool Columns;
  bool ShowStatic = false;

private:
  // At 1440 twips an inch, 100 pixels at 96 PPI give 1500. PPI is never zero here, because the
  // constructor falls back to 96.
  std::string Twips(Integer Pixels) const { return std::to_string(Round(Pixels * 1440.0 / PPI)); }
  // A text in font F: the font and colour enter the tables on first use,
  // and only changes of font, colour and size are written.
  void Text(const String& S, const TVTHeaderFont& F);
  static const char* AlignmentCode(TAlignment A, TBiDiMode BiDi, bool LeftToo);
  void Cell(PVastNode Node, TVastTreeColumn* C);

  TCustomVastStringTree& T;
  TBufferedRawByteString Buffer;
  const TVTExportLook Look;
  const Integer PPI;
  const TColumnIndex Main;
  // Filled by RowLayout, so RowLayout must run before HeaderRow and NodeRow.
  TColumnsArray Visible;
  // A font's position in Fonts is its number N in \fN and in the font table; the same holds for
  // Colors, offset by one.
  std::vector<String> Fonts;
  std::vector<TColor> Colors;
  // A value of -1 means nothing has been written yet, so the first text always writes its font,
  // colour and size.
  Integer CurrentFont = -1, CurrentColor = -1, CurrentSize = -1;
  // Indentation caches the tab run for CurrentLevel and is rebuilt only when the level changes;
  // level 0 and an empty run agree from the start.
  Cardinal CurrentLevel = 0;
  RawByteString Indentation;
};

TCustomVastStringTree::TRtfExport::TRtfExport(TCustomVastStringTree& Tree)
    : Columns(Tree.Header().UseColumns()),
      T(Tree),
      Look(Tree.GetExportLook()),
      PPI(Tree.Host().PixelsPerInch() > 0 ? Tree.Host().PixelsPerInch() : 96),
      Main(Tree.Header().MainColumn()) {}

// An empty text writes nothing, not even font changes. Style flags are switched on before each
// text and off after it, while font, colour and size carry over and are written only when they
// change. Two 12pt texts in the first font and colour give \f0\cf1\fs24 once.
void TCustomVastStringTree::TRtfExport::Text(const String& S, const TVTHeaderFont& F) {
  if (S.empty()) return;
  if (F.Style & FontUnderline) Buffer.Add("\\ul");
  if (F.Style & FontItalic) Buffer.Add("\\i");
  if (F.Style & FontBold) Buffer.Add("\\b");
  auto FontAt = std::find(Fonts.begin(), Fonts.end(), F.Name);
  // Computed before any push_back: a new font's index equals the old size, which is exactly the
  // slot it is appended to.
  const Integer FontIndex = static_cast<Integer>(FontAt - Fonts.begin());
  if (FontAt == Fonts.end()) Fonts.push_back(F.Name);
  if (FontAt == Fonts.end() || FontIndex != CurrentFont) {
    CurrentFont = FontIndex;
    Buffer.Add("\\f" + std::to_string(FontIndex));
  }
  auto ColorAt = std::find(Colors.begin(), Colors.end(), F.Color);
  const Integer ColorIndex = static_cast<Integer>(ColorAt - Colors.begin());
  if (ColorAt == Colors.end()) Colors.push_back(F.Color);
  if (ColorAt == Colors.end() || ColorIndex != CurrentColor) {
    CurrentColor = ColorIndex;
    // The index is shifted by one because the colour table begins with an empty default entry.
    Buffer.Add("\\cf" + std::to_string(ColorIndex + 1));
  }
  // abs undoes the negative sign FontPointSize gives positive heights. \fs is in half-points, so
  // 12pt is written as \fs24.
  const Integer Size = std::abs(FontPointSize(F, PPI));
  if (Size != CurrentSize) {
    CurrentSize = Size;
    Buffer.Add("\\fs" + std::to_string(2 * Size));
  }
  // The space ends the last control word, so the text that follows is not read as part of it.
  Buffer.Add(" ");
  for (std::size_t I = 0; I < S.size(); ++I) {
    const Char C = S[I];
    // CR LF and a lone CR or LF are each one paragraph break.
    if (C == u'\n' || (C == u'\r' && (I + 1 >= S.size() || S[I + 1] != u'\n')))
      Buffer.Add("{\\par}");
    else if (C != u'\r')
      Buffer.Add("\\u" + std::to_string(static_cast<int16_t>(C)) + "\\'3f");
  }
  if (F.Style & FontUnderline) Buffer.Add("\\ul0");
  if (F.Style & FontItalic) Buffer.Add("\\i0");
  if (F.Style & FontBold) Buffer.Add("\\b0");
}

// The alignment is mirrored for right-to-left first. With LeftToo false, left alignment adds
// nothing and stays the default that \pard resets to.
const char* TCustomVastStringTree::TRtfExport::AlignmentCode(TAlignment A, TBiDiMode BiDi, bool LeftToo) {
  A = ExportMirrored(A, BiDi);
  if (A == taRightJustify) return "\\qr";
  if (A == taCenter) return "\\qc";
  return LeftToo ? "\\ql" : "";
}

// The right edge of every cell of a row: the visible columns', or the
// client width's for a tree without columns.
void TCustomVastStringTree::TRtfExport::RowLayout() {
  // \trowd is written once, before any row. Cell edges add up: widths 100 and 50 at 96 PPI give
  // \cellx1500 and \cellx2250.
  Buffer.Add("\\uc1\\trowd\\trgaph70");
  if (Columns) {
    Visible = T.Header().Columns().GetVisibleColumns();
    Integer Right = 0;
    for (TVastTreeColumn* C : Visible) {
      Right += C->Width();
      Buffer.Add("\\cellx" + Twips(Right));
    }
  } else {
    Buffer.Add("\\cellx" + Twips(T.ClientWidth()));
  }
}

void TCustomVastStringTree::TRtfExport::HeaderRow() {
  if (T.OnBeforeHeaderExport) T.OnBeforeHeaderExport(&T, etRTF);
  Buffer.Add("\\pard\\intbl");
  for (TVastTreeColumn* C : Visible) {
    if (T.OnBeforeColumnExport) T.OnBeforeColumnExport(&T, etRTF, C);
    Buffer.Add(AlignmentCode(C->CaptionAlignment(), C->BiDiMode(), true));
    // All head texts use the header font, not the export look's font.
    Text(C->Text(), T.Header().Font());
    Buffer.Add("\\cell");
    if (T.OnAfterColumnExport) T.OnAfterColumnExport(&T, etRTF, C);
  }
  Buffer.Add("\\row");
  if (T.OnAfterHeaderExport) T.OnAfterHeaderExport(&T, etRTF);
}

// One cell (C null: the tree without columns); the main column's text is
// indented by a tab a level.
void TCustomVastStringTree::TRtfExport::Cell(PVastNode Node, TVastTreeColumn* C) {
  const TColumnIndex Index = C ? C->Index() : NoColumn;
  const TVSTGetCellTextEventArgs E = T.ExportedTexts(Node, Index, etRTF);
  Buffer.Add("\\pard\\intbl");
  Buffer.Add(C ? AlignmentCode(C->Alignment(), C->BiDiMode(), false)
               : AlignmentCode(T.Alignment(), T.BiDiMode(), false));
  TVTHeaderFont CellFont = Look.Font;
  T.ExportPaintText(Node, Index, ttNormal, CellFont);
  // The main column's text is indented by one tab per level, so Level 2 adds \tab\tab before it.
  if (!C || Index == Main) {
    const Cardinal Level = T.GetNodeLevel(Node);
    if (Level != CurrentLevel) {
      CurrentLevel = Level;
      Indentation.clear();
      for (Cardinal I = 0; I < Level; ++I) Indentation += "\\tab";
    }
    if (Level >= 1) Buffer.Add(Indentation + " ");
  }
  Text(E.CellText, CellFont);
  if (ShowStatic && !E.StaticText.empty()) {
    // The static text gets its own paint query with ttStatic, which may change CellFont again. The
    // separating space is part of that same Text call.
    T.ExportPaintText(Node, Index, ttStatic, CellFont);
    Text(u" " + E.StaticText, CellFont);
  }
  Buffer.Add("\\cell");
}

// Unlike the HTML rows, the after-node event fires after \row has been written.
void TCustomVastStringTree::TRtfExport::NodeRow(PVastNode Node) {
  if (T.OnBeforeNodeExport) T.OnBeforeNodeExport(&T, etRTF, Node);
  if (Columns) {
    for (TVastTreeColumn* C : Visible)
      if (C->Options().Contains(coVisible)) Cell(Node, C);
  } else {
    Cell(Node, nullptr);
  }
  Buffer.Add("\\row");
  Buffer.AddNewLine();
  if (T.OnAfterNodeExport) T.OnAfterNodeExport(&T, etRTF, Node);
}

// The body is already buffered; the document head is built now. The font table lists Fonts in
// first-use order. The colour table has an empty first entry, then each colour converted to RGB
// with red from the low byte. For example, 0x00FF8000 gives red 0, green 128 and blue 255.
RawByteString TCustomVastStringTree::TRtfExport::Document() {
  Buffer.Add("\\pard\\par");
  RawByteString Result = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043{\\fonttbl";
  for (std::size_t I = 0; I < Fonts.size(); ++I)
    Result += "{\\f" + std::to_string(I) + " " + RtfFontName(Fonts[I]) + ";}";
  Result += "}{\\colortbl;";
  for (TColor C : Colors) {
    const auto U = static_cast<Cardinal>(T.ExportColorToRGB(C));
    Result += "\\red" + std::to_string(U & 0xFF) + "\\green" + std::to_string((U >> 8) & 0xFF) + "\\blue" +
              std::to_string((U >> 16) & 0xFF) + ";";
  }
  Result += "}";
  Result += T.MeasurementIsMetric() ? "\\paperw16840\\paperh11907" : "\\paperw15840\\paperh12240";
  Result += "\\margl720\\margr720\\margt720\\margb720";
  return Result + Buffer.AsString() + "}";
}

// A single walk is enough, since indentation uses tabs and needs no deepest level. Cancelling
// stops the rows, but Document still closes the document.
RawByteString TCustomVastStringTree::ContentToRTF(TVSTTextSourceType Source) {
  BeginOperation(okExport);
  TScopeExit Done([this] { EndOperation(okExport); });
  TRtfExport Rtf(*this);
  Rtf.RowLayout();
  if (Rtf.Columns) Rtf.HeaderRow();

  Rtf.ShowStatic = StringOptions().Contains(toShowStaticText);
  PVastNode Node = nullptr;
  TVTNextNodeProc Next;
  BeginSourceWalk(Source, Node, Next);
  for (; Node && !OperationCanceled(); Node = Next(Node))
    if (PassesExportMode(Node)) Rtf.NodeRow(Node);
  return Rtf.Document();
}

// As written here this always answers true, so Document uses the first paper size.
bool TCustomVastStringTree::MeasurementIsMetric() { return true; }

// Reports no change and leaves the font alone, so HTML cells get no style attribute and RTF cells
// use the look's font.
bool TCustomVastStringTree::ExportPaintText(PVastNode, TColumnIndex, TVSTTextType, TVTHeaderFont&) { return false; }

String TCustomVastStringTree::ContentToText(TVSTTextSourceType Source, Char Separator) {
  return ContentToText(Source, String(1, Separator));
}

// Gives the same result as ContentToText with the separator as a one-character string.
String TCustomVastStringTree::ContentToUnicode(TVSTTextSourceType Source, Char Separator) {
  return ContentToText(Source, String(1, Separator));
}

// Neither walk applies the export mode. The first finds the deepest level over the whole source,
// and IndentationText holds that many separators. Each main-column field is preceded by Level of
// them and followed by the rest, so every row has the same field count. With Deepest 2, a comma
// separator and a level-1 node, the field is written as ,text,.
String TCustomVastStringTree::ContentToText(TVSTTextSourceType Source, const String& Separator) {
  BeginOperation(okExport);
  TScopeExit Done([this] { EndOperation(okExport); });
  TBufferedString Buffer;
  const bool Columns = Header().UseColumns();
  const TColumnIndex Main = Header().MainColumn();
  const bool ShowStatic = StringOptions().Contains(toShowStaticText);

  PVastNode Node = nullptr;
  TVTNextNodeProc Next;
  Cardinal Deepest = 0;
  BeginSourceWalk(Source, Node, Next);
  for (; Node; Node = Next(Node)) Deepest = std::max(Deepest, GetNodeLevel(Node));
  String IndentationText;
  for (Cardinal I = 0; I < Deepest; ++I) IndentationText += Separator;

  // Header texts and cells are quoted alike, so a reader splits them the same.
  auto Field = [&](const String& S) { return NeedsQuoting(S, Separator) ? Quoted(S) : S; };
  TColumnsArray Visible;
  if (Columns) {
    Visible = Header().Columns().GetVisibleColumns();
    for (std::size_t I = 0; I < Visible.size(); ++I) {
      Buffer.Add(Field(Visible[I]->Text()));
      if (I + 1 < Visible.size()) {
        // In the head row all Deepest separators follow the main column's text, lining up with the
        // indentation fields of the rows.
        if (Visible[I]->Index() == Main) Buffer.Add(IndentationText);
        Buffer.Add(Separator);
      }
    }
    Buffer.AddNewLine();
  }

  BeginSourceWalk(Source, Node, Next);
  while (Node && !OperationCanceled()) {
    const Cardinal Level = GetNodeLevel(Node);
    // This counts code units, not separators; it never exceeds IndentationText's length, because
    // Level is at most Deepest over the same source.
    const std::size_t Before = Level * Separator.size();
    if (Columns) {
      for (std::size_t I = 0; I < Visible.size(); ++I) {
        TVastTreeColumn* C = Visible[I];
        if (!C->Options().Contains(coVisible)) continue;
        TVSTGetCellTextEventArgs E;
        E.Node = Node;
        E.Column = C->Index();
        E.ExportType = etText;
        DoGetText(E);
        String Cell = E.CellText;
        if (ShowStatic && !E.StaticText.empty()) Cell += u" " + E.StaticText;
        if (C->Index() == Main) Buffer.Add(IndentationText.substr(0, Before));
        Buffer.Add(Field(Cell));
        if (C->Index() == Main) Buffer.Add(IndentationText.substr(Before));
        if (I + 1 < Visible.size()) Buffer.Add(Separator);
      }
    } else {
      TVSTGetCellTextEventArgs E;
      E.Node = Node;
      E.Column = NoColumn;
      E.ExportType = etText;
      DoGetText(E);
      Buffer.Add(IndentationText.substr(0, Before));
      // Without columns the text gets only its leading indentation and is not quoted.
      Buffer.Add(E.CellText);
    }
    Buffer.AddNewLine();
    Node = Next(Node);
  }
  return Buffer.AsString();
}

// Writes nothing itself; it only fires events for a caller-made format. The order is tree, then
// header (only when columns are used and the header is visible), then each visible column, then
// each node that passes the export mode. The after-tree event still fires when the walk is
// cancelled.
void TCustomVastStringTree::ContentToCustom(TVSTTextSourceType Source) {
  BeginOperation(okExport);
  TScopeExit Done([this] { EndOperation(okExport); });
  if (OnBeforeTreeExport) OnBeforeTreeExport(this, etCustom);
  if (Header().UseColumns() && Header().Options().Contains(hoVisible)) {
    if (OnBeforeHeaderExport) OnBeforeHeaderExport(this, etCustom);
    for (TVastTreeColumn* C : Header().Columns().GetVisibleColumns()) {
      if (OnBeforeColumnExport) OnBeforeColumnExport(this, etCustom, C);
      if (OnColumnExport) OnColumnExport(this, etCustom, C);
      if (OnAfterColumnExport) OnAfterColumnExport(this, etCustom, C);
    }
    if (OnAfterHeaderExport) OnAfterHeaderExport(this, etCustom);
  }
  PVastNode Node = nullptr;
  TVTNextNodeProc Next;
  BeginSourceWalk(Source, Node, Next);
  while (Node && !OperationCanceled()) {
    if (PassesExportMode(Node)) {
      if (OnBeforeNodeExport) OnBeforeNodeExport(this, etCustom, Node);
      if (OnNodeExport) OnNodeExport(this, etCustom, Node);
      if (OnAfterNodeExport) OnAfterNodeExport(this, etCustom, Node);
    }
    Node = Next(Node);
  }
  if (OnAfterTreeExport) OnAfterTreeExport(this, etCustom);
}

// Returns false only for an empty path. Every column is written, visible or not, but only
// top-level nodes: the first child of the root, then its siblings. Fields are always quoted and
// separated by commas, and an empty text is written as a quoted space.
bool TCustomVastStringTree::SaveToCSVFile(const String& FileNameWithPath, bool IncludeHeading) {
  if (FileNameWithPath.empty()) return false;
  TStringList Lines;
  const Integer Count = Header().Columns().Count();
  if (IncludeHeading) {
    String Line;
    for (Integer I = 0; I < Count; ++I) Line += (I ? u"," : u"") + Quoted(Header().Columns()[I].Text());
    Lines.Add(Line);
  }
  for (PVastNode Node = GetFirstChild(nullptr); Node; Node = GetNextSibling(Node)) {
    String Line;
    for (Integer I = 0; I < Count; ++I) {
      String Text = GetText(Node, I);
      if (Text.empty()) Text = u" ";
      Line += (I ? u"," : u"") + Quoted(Text);
    }
    Lines.Add(Line);
  }
  // UTF-8 keeps every text; the system code page would lose the rest.
  Lines.SaveToFile(FileNameWithPath, TEncoding::UTF8());
  return true;
}
