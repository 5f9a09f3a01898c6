/*
 * Keeps the one text-lookup function in a function-local static that SetGetMsgFunc swaps; AppMsg
 * asks it, or marks the bare key, and TexteErreur builds its error text on AppMsg.
 */
#include "app/core/Messages.h"

#include <utility>

#include "rtl/Format.h"

namespace {
TGetMsgFunc& Current() {
  static TGetMsgFunc func;
  return func;
}
}  // namespace

TGetMsgFunc SetGetMsgFunc(TGetMsgFunc Func) { return std::exchange(Current(), std::move(Func)); }

String AppMsg(const String& Key) {
  if (const TGetMsgFunc& func = Current()) return func(Key);
  return u"** " + Key + u" **";
}

String TexteErreur(const String& Raison) {
  const String texte = AppMsg(u"ErreurDetail");
  // Checked before Format so that a table text with no slot still shows the reason.
  if (texte.find(u"%s") == String::npos) return texte + u" " + Raison;
  try {
    return Format(texte, {Raison});
  } catch (const Exception&) {
    return texte + u" " + Raison;
  }
}
