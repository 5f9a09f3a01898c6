/*
 * Keeps a spin edit's value only in the host's text: Value parses that text by ValueType, and
 * SetValue crops a number to the checked limits, formats it and writes it back without touching
 * the modified flag. The host calls HandleTextChange from its change notification. It crops while
 * the user types, puts the caret back and fires the change event only when the parsed value
 * differs from FOldValue. FChanging stops the nested notification that each SetEditText causes.
 * Spin, the focus handlers and the key filters run through the same Value and SetValue pair. The
 * geometry functions at the end are pure arithmetic on the sizes passed in.
 */
#include "controls/OxSpinModel.h"

#include <algorithm>
#include <cmath>

#include "controls/OxKELUtils.h"
#include "rtl/FlagScope.h"
#include "rtl/Format.h"
#include "rtl/Math.h"
#include "rtl/ScopeExit.h"
#include "rtl/SysUtils.h"
#include "xml/KelSysUtils.h"
#include "rtl/Store.h"

namespace {

// Round for the fallbacks of Value, which must not raise: a limit beyond
// the 64-bit range stays as it is.
double SafeRound(double X) {
  // NaN fails the comparison too, so NaN and infinities come back unrounded.
  if (!(std::fabs(X) < 9.2e18)) return X;
  return static_cast<double>(Round(X));
}

}  // namespace

TOxSpinValueModel::TOxSpinValueModel(IOxSpinEditHost& Host) : FHost(Host), FItems(std::make_unique<TStringList>()) {}

// ---------------------------------------------------------------- value

String TOxSpinValueModel::RemoveThousandSeparators(const String& Text) const {
  const TFormatSettings& s = Settings();
  // With equal separators, stripping would also remove the decimal point: "1,5" would read as 15.
  if (s.DecimalSeparator == s.ThousandSeparator) return Text;
  return RemoveChar(Text, s.ThousandSeparator);
}

double TOxSpinValueModel::RoundedMinValue() const { return SafeRound(FMinValue); }

double TOxSpinValueModel::ParseText(const String& Text) const {
  const TFormatSettings& s = Settings();
  try {
    switch (FValueType) {
      case vtInteger: {
        Int64 v = 0;
        // "1,234" with ',' as the thousand separator reads as 1234; an unparsable text reads as
        // the rounded minimum.
        return TryStrToInt64(RemoveThousandSeparators(Text), v) ? static_cast<double>(v) : RoundedMinValue();
      }
      case vtFloat: {
        double v = 0;
        if (!FDisplayFormat.empty()) return TryStrToFloat(NormalizeNumberText(Text, s), v, s) ? v : FMinValue;
        return TryStrToFloat(RemoveThousandSeparators(Text), v, s) ? v : FMinValue;
      }
      case vtHex: {
        Int64 v = 0;
        // The shown text has no prefix, because SetValue writes bare IntToHex digits; "FF" is
        // parsed as "$FF", which is 255.
        return TryStrToInt64(u"$" + Text, v) ? static_cast<double>(v) : RoundedMinValue();
      }
      case vtString: {
        const Integer index = FItems->IndexOf(Text);
        // A text that is not an item reads as index 0, not as the minimum.
        return index < 0 ? 0 : index;
      }
    }
  } catch (...) {
    // Text that is no number of this type reads as the lowest value.
  }
  // Reached only when a conversion raised; float keeps the exact minimum.
  return FValueType == vtFloat ? FMinValue : RoundedMinValue();
}

double TOxSpinValueModel::Value() { return ParseText(FHost.EditText()); }

void TOxSpinValueModel::SetValue(double X) {
  const TFormatSettings& s = Settings();
  // Rewriting the text must not mark the edit modified; the flag is restored after the text is
  // written.
  const bool modified = FHost.EditModified();
  String text;
  switch (FValueType) {
    case vtInteger:
      // Whole numbers with up to 15 significant digits; ffNumber adds thousand separators, so 1234
      // shows as "1,234".
      text = FloatToStrF(CropToLimits(X), FThousands ? ffNumber : ffFixed, 15, 0, s);
      break;
    case vtFloat:
      if (!FDisplayFormat.empty())
        text = FormatFloat(FDisplayFormat, CropToLimits(X), s);
      else
        text = FloatToStrF(CropToLimits(X), FThousands ? ffNumber : ffFixed, 15, FDecimal, s);
      break;
    case vtHex: {
      const double v = CropToLimits(X);
      // A value outside the Int64 range or NaN gives an empty text; 255 gives "FF".
      text = std::fabs(v) < 9.2e18 ? IntToHex(static_cast<Int64>(Round(v)), 1) : String();
      break;
    }
    case vtString: {
      X = CropToLimits(X);
      const Integer count = FItems->Count();
      // Without items there is nothing to show: an empty text.
      if (count > 0) {
        // The index is clamped into the items: with 3 items, 5 shows item 2 and -1 or NaN shows
        // item 0.
        if (std::isnan(X) || X < 0) X = 0;
        if (X >= count) X = count - 1;
        text = FItems->Strings(static_cast<Integer>(X));
      }
      break;
    }
  }
  // Keep a minus sign that the user has just typed.
  if (FIsNegative && !text.empty() && text[0] != u'-' && FMinValue <= -X) text = u"-" + text;
  FHost.SetEditText(text);
  // Must follow the write, so that a focused formatted float is shown again in plain form.
  ApplyFocusedFormat();
  FHost.SetEditModified(modified);
}

void TOxSpinValueModel::ApplyFocusedFormat() {
  // Applies only to a float with a display format, and only while the edit has focus.
  if (FValueType != vtFloat || FDisplayFormat.empty() || !FFocused) return;
  const bool modified = FHost.EditModified();
  String format = u"0";
  // FDecimal 2 builds "0.00"; Value() re-parses the text just written under the display format.
  if (FDecimal > 0) format += u"." + String(FDecimal, u'0');
  FHost.SetEditText(FormatFloat(format, Value(), Settings()));
  FHost.SetEditModified(modified);
}

// ---------------------------------------------------------------- limits

double TOxSpinValueModel::CropToLimits(double X) const {
  double result = X;
  // NaN fails both comparisons and passes through unchanged.
  if (FCheckMinValue && X < FMinValue) result = FMinValue;
  if (FCheckMaxValue && X > FMaxValue) result = FMaxValue;
  return result;
}

double TOxSpinValueModel::CheckLimits(bool Raise, double X) const {
  const double result = CropToLimits(X);
  // Raises only when a limit is checked and cropping changed X.
  if (Raise && (FCheckMinValue || FCheckMaxValue) && X != result)
    throw ERangeError(Format(Settings(), SpinRangeErrorText, {FMinValue, FMaxValue}));
  return result;
}

// With a zero minimum the automatic flag is "max is non-zero", so the flag is stored exactly when
// it differs from that. A non-zero minimum forces the flag on, so it is never stored.
bool TOxSpinValueModel::IsCheckMinValueStored() const { return FMinValue == 0 && FCheckMinValue == (FMaxValue == 0); }

bool TOxSpinValueModel::IsCheckMaxValueStored() const { return FMaxValue == 0 && FCheckMaxValue == (FMinValue == 0); }

void TOxSpinValueModel::SetMinValue(double Value) {
  if (Value == FMinValue) return;
  // Taken before the change, because the other flag's stored state depends on the old minimum. An
  // other flag that differs from the rule is left as set.
  const bool otherStored = IsCheckMaxValueStored();
  const bool wasZero = FMinValue == 0;
  FMinValue = Value;
  // Flags are recomputed only when the limit crosses zero: min 0→5 with max 0 turns both checks
  // on.
  if (wasZero != (Value == 0)) {
    if (FLCheckMinValue) FCheckMinValue = NeedsLimitCheck();
    if (!otherStored && FLCheckMaxValue) FCheckMaxValue = NeedsLimitCheck();
  }
  Reapply();
}

void TOxSpinValueModel::SetMaxValue(double Value) {
  if (Value == FMaxValue) return;
  const bool otherStored = IsCheckMinValueStored();
  const bool wasZero = FMaxValue == 0;
  FMaxValue = Value;
  if (wasZero != (Value == 0)) {
    if (FLCheckMaxValue) FCheckMaxValue = NeedsLimitCheck();
    if (!otherStored && FLCheckMinValue) FCheckMinValue = NeedsLimitCheck();
  }
  Reapply();
}

void TOxSpinValueModel::SetCheckMinValue(bool Value) {
  // A non-zero limit keeps its check on, whatever Value is.
  FCheckMinValue = Value || FMinValue != 0;
  // A flag set while loading is no longer recomputed by limit changes until Loaded.
  if (FHost.OwnerLoading()) FLCheckMinValue = false;
  Reapply();
}

void TOxSpinValueModel::SetCheckMaxValue(bool Value) {
  FCheckMaxValue = Value || FMaxValue != 0;
  if (FHost.OwnerLoading()) FLCheckMaxValue = false;
  Reapply();
}

// ---------------------------------------------------------------- other properties

void TOxSpinValueModel::SetValueType(TValueType Value) {
  if (!Store(FValueType, Value)) return;
  // Reapply parses the current text under the new type and writes it back.
  Reapply();
  if (FValueType == vtInteger || FValueType == vtHex) {
    // 0.4 rounds to 0, which becomes 1 so that spinning still moves.
    FIncrement = std::fabs(FIncrement) < 9.2e18 ? static_cast<double>(Round(FIncrement)) : FIncrement;
    if (FIncrement == 0) FIncrement = 1;
  }
  if (FValueType == vtHex) FThousands = false;
}

void TOxSpinValueModel::SetDecimal(Byte Value) {
  if (Store(FDecimal, Value)) Reapply();
}

void TOxSpinValueModel::SetThousands(bool Value) {
  // Changing the flag does not rewrite the text; grouping changes at the next SetValue.
  if (FValueType != vtHex) FThousands = Value;
}

void TOxSpinValueModel::SetDisplayFormat(const String& Value) {
  // The text is not reformatted; the edit is only invalidated.
  if (Store(FDisplayFormat, Value)) FHost.InvalidateEdit();
}

void TOxSpinValueModel::SetItems(const TStrings* Value) {
  FItems->Assign(Value);
  SetValue(0);
  // The text is then set straight to the first item, whatever the limits made of 0.
  FHost.SetEditText(FItems->Count() > 0 ? FItems->Strings(0) : String());
}

// ---------------------------------------------------------------- change handling

void TOxSpinValueModel::Loaded() {
  FLCheckMinValue = FLCheckMaxValue = true;
  // The loaded text becomes the baseline, so the first change event compares with it.
  FOldValue = Value();
}

void TOxSpinValueModel::HandleTextChange() {
  // SetValue below calls SetEditText, which brings the host back here; FChanging makes that nested
  // call return at once.
  if (FChanging || !FHost.WindowExists()) return;
  Integer caret;
  String before;
  {
    const TFlagScope Changing(FChanging);
    // FIsNegative is cleared on leaving the block even when SetValue raises.
    const TScopeExit Changed([this] { FIsNegative = false; });
    FIsNegative = false;
    caret = FHost.CaretPos();
    before = FHost.EditText();
    FIsNegative = !before.empty() && before[0] == u'-';
    // A field the user has just emptied stays empty while it has the
    // focus: written back as the minimum, it would take the next digits
    // typed after that minimum. Leaving the field applies the minimum.
    const bool emptiedWhileFocused = FFocused && before.empty();
    if (FCheckOptions.Contains(coCheckOnChange) && !emptiedWhileFocused) {
      try {
        // Without coCropBeyondLimit this raises, but the catch still crops, so while typing the
        // check only matters for the exit path.
        CheckLimits(!FCheckOptions.Contains(coCropBeyondLimit), Value());
        SetValue(CropToLimits(Value()));
      } catch (...) {
        // While typing, a value beyond the limits is always cropped.
        SetValue(CropToLimits(Value()));
      }
    }
  }
  // A notification that changed no text (the edit's own select-all sends
  // one) keeps the selection.
  if (FHost.EditText() != before) FHost.SetCaretPos(caret);
  // Regrouping that leaves the parsed value the same fires nothing.
  if (Value() != FOldValue) {
    // Example: "1234" with the caret at 4 becomes "1,234"; one separator is now before the caret,
    // so it moves to 5.
    if (FThousands && FHost.CaretPos() == caret) {
      // Keep the caret beside the same digit when separators came or went
      // before it.
      const Char t = Settings().ThousandSeparator;
      const String after = FHost.EditText();
      const Integer shift = CountCharInText(after.substr(0, static_cast<std::size_t>(std::max(caret, 0))), t) -
                            CountCharInText(before.substr(0, static_cast<std::size_t>(std::max(caret, 0))), t);
      if (shift != 0) FHost.SetCaretPos(caret + shift);
    }
    FHost.FireChange();
    // The baseline is updated to the value parsed after the event.
    FOldValue = Value();
  }
}

void TOxSpinValueModel::Spin(bool Up) {
  // A read-only edit neither spins nor fires the click events.
  if (FHost.EditReadOnly()) {
    FHost.SignalInputError();
    return;
  }
  const String before = FHost.EditText();
  {
    // The nested notification is suppressed here, so HandleTextChange runs once below, after the
    // modified flag is set.
    const TFlagScope Changing(FChanging);
    SetValue(Value() + (Up ? FIncrement : -FIncrement));
  }
  // The comparison ignores case, so "ff" rewritten as "FF" is no change.
  if (!SameText(FHost.EditText(), before)) {
    FHost.SetEditModified(true);
    HandleTextChange();
  }
  // The click events fire even when the value was already at its limit.
  if (Up)
    FHost.TopClicked();
  else
    FHost.BottomClicked();
}

// ---------------------------------------------------------------- focus

void TOxSpinValueModel::Enter() {
  FFocused = true;
  FHost.InvalidateEdit();
  ApplyFocusedFormat();
}

void TOxSpinValueModel::Exit() {
  FFocused = false;
  FHost.InvalidateEdit();
  // Without coCheckOnExit an emptied text stays empty.
  if (!FCheckOptions.Contains(coCheckOnExit)) return;
  // Raises before anything is written, so the out-of-range text remains for the user to correct.
  CheckLimits(!FCheckOptions.Contains(coCropBeyondLimit), Value());
  SetValue(CropToLimits(Value()));
}

void TOxSpinValueModel::KillFocus() {
  if (FCheckOptions.Contains(coCheckOnExit) && FCheckOptions.Contains(coCropBeyondLimit))
    SetValue(CropToLimits(Value()));
}

// ---------------------------------------------------------------- keys

void TOxSpinValueModel::KeyDown(Word& Key) {
  // Spinning goes through the host so that a descendant's spin operations apply; Key 0 consumes
  // the key.
  if (FArrowKeys && (Key == SpinKeyUp || Key == SpinKeyDown)) {
    if (Key == SpinKeyUp)
      FHost.SpinUp();
    else
      FHost.SpinDown();
    Key = 0;
    return;
  }
  const Char d = Settings().DecimalSeparator;
  const String text = FHost.EditText();
  const Integer caret = FHost.CaretPos();
  // In "12.50" with the caret at 2, Delete becomes a move right past the '.'.
  if (Key == SpinKeyDelete && caret >= 0 && caret < static_cast<Integer>(text.size()) &&
      text[static_cast<std::size_t>(caret)] == d)
    Key = SpinKeyRight;
  else if (Key == SpinKeyBack && caret > 0 && caret <= static_cast<Integer>(text.size()) &&
           text[static_cast<std::size_t>(caret - 1)] == d)
    Key = SpinKeyLeft;
}

void TOxSpinValueModel::KeyPress(Char& Key) {
  const TFormatSettings& s = Settings();
  // With ',' as the decimal separator, a typed '.' becomes ',', unless '.' is the active thousand
  // separator.
  if (Key == u'.' && !(FThousands && s.ThousandSeparator == u'.')) Key = s.DecimalSeparator;
  // In "3,14", a second ',' moves the caret to 2 and is not inserted.
  if (FValueType == vtFloat && Key == s.DecimalSeparator) {
    const String text = FHost.EditText();
    const std::size_t at = text.find(s.DecimalSeparator);
    if (at != String::npos) {
      Key = 0;
      FHost.SetCaretPos(static_cast<Integer>(at) + 1);
      return;
    }
  }
  if (Key != 0 && !IsValidKeyChar(Key)) {
    Key = 0;
    FHost.SignalInputError();
  }
}

bool TOxSpinValueModel::IsValidKeyChar(Char Key) {
  // With the editor disabled, only control characters other than Backspace (8) pass.
  if (!FEditorEnabled) return Key < 32 && Key != 8;
  // Signs are accepted at any position; the parse decides later.
  if (Key < 32 || Key == u'+' || Key == u'-' || (Key >= u'0' && Key <= u'9')) return true;
  const TFormatSettings& s = Settings();
  const String text = FHost.EditText();
  if (FValueType == vtFloat) {
    if (text.find(s.DecimalSeparator) == String::npos) {
      if (Key == s.DecimalSeparator) return true;
      if (Key == u'.' && !(FThousands && s.ThousandSeparator == u'.')) return true;
    }
    // Accepts one exponent letter.
    if ((Key == u'E' || Key == u'e') && text.find_first_of(u"Ee") == String::npos) return true;
  }
  if (FValueType == vtHex && ((Key >= u'A' && Key <= u'F') || (Key >= u'a' && Key <= u'f'))) return true;
  return false;
}

// ---------------------------------------------------------------- geometry

Integer SpinButtonWidthForPPI(Integer PPI, Integer ScrollBarWidth) {
  // With an unknown PPI the width is 15, capped by the scroll bar width.
  if (PPI <= 0) return std::min(15, ScrollBarWidth);
  // PPI is capped at 480: 192 gives 30, and 600 gives the same as 480, which is 75.
  return std::min(static_cast<Integer>(Round(std::min(PPI, 480) * 15 / 96.0)), ScrollBarWidth);
}

TSpinButtonState SpinButtonHalfAt(TOxSpinButtonStyle Style, Integer Width, Integer Height, Integer X, Integer Y) {
  if (Style == sbsClassic) return Y > Height / 2 ? sbBottomDown : sbTopDown;
  // A zero width would divide by zero, so it falls back to an upper and a lower half.
  if (Width <= 0) return Y > Height / 2 ? sbBottomDown : sbTopDown;
  // The line runs from (0, Height) to (Width, 0): with Width 10 and Height 20 at X 5 the threshold
  // is Y 10, so Y 12 is in the bottom half.
  return Y > Height - static_cast<double>(Height) * X / Width ? sbBottomDown : sbTopDown;
}

TRect SpinButtonWindowBounds(TSpinButtonKind Kind, bool Single3DBorder, bool RightToLeft, Integer Width, Integer Height,
                             Integer B) {
  TRect r;
  if (Single3DBorder) {
    // Inside a 3D border the window starts at -1 and is Height-3 high; a non-classic button is a
    // square of that side.
    r = Kind == bkClassic ? Bounds(Width - B - 4, -1, B, Height - 3)
                          : Bounds(Width - Height - 1, -1, Height - 3, Height - 3);
    // Right-to-left places the window at the left edge, Height-3 wide for either kind.
    if (RightToLeft) r.Left = -1, r.Right = Height - 4;
  } else {
    r = Kind == bkClassic ? Bounds(Width - B, 0, B, Height) : Bounds(Width - Height, 0, Height, Height);
    if (RightToLeft) r.Left = 0, r.Right = Height;
  }
  return r;
}

TRect SpinEditTextRect(bool RightToLeft, Integer ClientWidth, Integer ClientHeight, Integer AreaWidth) {
  if (RightToLeft) return Rect(AreaWidth + 1, 0, ClientWidth - 1, ClientHeight + 1);
  // With ClientWidth 100 and AreaWidth 17 the text rectangle ends at 81, two pixels clear of the
  // area.
  return Rect(0, 0, ClientWidth - AreaWidth - 2, ClientHeight + 1);
}
