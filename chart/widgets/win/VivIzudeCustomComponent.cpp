/*
 * Implements the base of the non-visual components and the clone function that the drawing layer
 * calls. A clone asks the persistence registry for a new object of the source's class, checks that
 * it is a component, then copies every registered setting into it. The base keeps its size at
 * ComponentSize and registers its properties once, on first construction. At run time it hides
 * itself after loading. Settings files and streams go through TVivIzudePersistence, which collects
 * load warnings.
 */
#include "chart/widgets/win/VivIzudeCustomComponent.h"

#include "chart/drawing/VivIzudeGraphics.h"
#include "chart/drawing/VivIzudeUtils.h"
#include "chart/drawing/win/VivIzudeGraphicsValues.h"
#include "chart/drawing/win/VivIzudePictures.h"
#include "rtl/SysUtils.h"
#include "vcl/Graphics.h"
#include "vcl/Pictures.h"

std::unique_ptr<TComponent> VivIzudeCloneComponent(TComponent* AComponent) {
  // CreateSameClass yields null when it cannot make the class, and that null passes straight to
  // the caller.
  std::unique_ptr<TObject> Made = TVivIzudePersistence::CreateSameClass(AComponent);
  if (!Made) return nullptr;
  // The registry made AComponent's own class: a component. Owned as one at
  // once, so that freeing it on a failure below runs its full destruction.
  std::unique_ptr<TComponent> Copy(dynamic_cast<TComponent*>(Made.get()));
  if (!Copy) throw EVivIzudeReaderException(u"Type \"" + AComponent->ClassName() + u"\" is no component");
  // Made and Copy hold the same pointer, so releasing Made leaves Copy as its single owner and the
  // object is freed only once.
  Made.release();
  // No resolver: a system colour reaches the copy as itself, so that the
  // copy follows the colour scheme as the original does.
  TVivIzudePersistence::CopySettings(AComponent, Copy.get());
  return Copy;
}

namespace {
struct TCloneHook {
  // Runs during this unit's static initialisation. The controls unit installs the same function,
  // so the order in which the two units start leaves the same value.
  TCloneHook() { TVivIzudeUtils::CloneComponent = &VivIzudeCloneComponent; }
} CloneHook;
}  // namespace

TVivIzudeCustomComponent::TVivIzudeCustomComponent(TComponent* AOwner) : TCustomControl(AOwner) {
  // Keeps the current position and forces both sides to ComponentSize.
  SetBounds(Left(), Top(), ComponentSize, ComponentSize);
  RegisterVivIzudeCustomComponentClass();
  if (!IsDesigning()) RegisterRuntimeClasses();
}

void TVivIzudeCustomComponent::SetBounds(Integer ALeft, Integer ATop, Integer, Integer) {
  TCustomControl::SetBounds(ALeft, ATop, ComponentSize, ComponentSize);
}

void TVivIzudeCustomComponent::Loaded() {
  TCustomControl::Loaded();
  // Outside the designer the component is hidden once streaming ends, so its icon never shows at
  // run time; in the designer it stays visible.
  if (!ComponentState().Contains(csDesigning)) SetVisible(false);
}

// False without an owner; otherwise this follows the owner's streaming state, not this component's
// own.
bool TVivIzudeCustomComponent::IsReading() const { return Owner() && Owner()->ComponentState().Contains(csReading); }

bool TVivIzudeCustomComponent::IsLoading() const { return Owner() && Owner()->ComponentState().Contains(csLoading); }

bool TVivIzudeCustomComponent::IsDesignTime() const {
  // While the designer is still streaming the form in, this is false even though csDesigning is
  // set.
  return ComponentState().Contains(csDesigning) && !IsReading() && !IsLoading();
}

bool TVivIzudeCustomComponent::CanSaveProperty(TObject* AObject, const String& APropertyName, TTypeKind) {
  // Only properties of this component itself are filtered; an excluded name on any other object
  // still saves. Names are matched as text.
  return !(AObject == this && TVivIzudeUtils::IndexOfTextInArray(APropertyName, PersistenceExcludedProperties) >= 0);
}

bool TVivIzudeCustomComponent::CanLoadProperty(TObject* AObject, const String& APropertyName, TTypeKind) {
  return !(AObject == this && TVivIzudeUtils::IndexOfTextInArray(APropertyName, PersistenceExcludedProperties) >= 0);
}

NativeUInt TVivIzudeCustomComponent::GetInstance() const { return TVivIzudeUtils::GetHInstance(); }

void TVivIzudeCustomComponent::SaveSettingsToFile(const String& AFileName) {
  TVivIzudePersistence::SaveSettingsToFile(this, AFileName);
}

void TVivIzudeCustomComponent::LoadSettingsFromFile(const String& AFileName) {
  // Cleared first, so LoadWarnings describes only this load.
  FLoadWarnings.clear();
  TVivIzudePersistence::LoadSettingsFromFile(this, AFileName, &FLoadWarnings);
}

void TVivIzudeCustomComponent::SaveSettingsToStream(TStream* AStream) {
  TVivIzudePersistence::SaveSettingsToStream(this, AStream);
}

void TVivIzudeCustomComponent::LoadSettingsFromStream(TStream* AStream) {
  FLoadWarnings.clear();
  TVivIzudePersistence::LoadSettingsFromStream(this, AStream, &FLoadWarnings);
}

void RegisterVivIzudeCustomComponentClass() {
  // The lambda runs once per process, on the first call; later calls only read the flag, so every
  // constructor may call this.
  static const bool Registered = [] {
    using T = TVivIzudeCustomComponent;
    VivIzudeRegisterClass<TVivIzudeCustomComponent>(u"TVivIzudeCustomComponent")
        .Property(u"Visible", static_cast<bool (T::*)() const>(&TControl::Visible),
                  static_cast<void (T::*)(bool)>(&TControl::SetVisible))
        .Property(u"Width", static_cast<Integer (T::*)() const>(&TControl::Width),
                  static_cast<void (T::*)(Integer)>(&TControl::SetWidth))
        .Property(u"Height", static_cast<Integer (T::*)() const>(&TControl::Height),
                  static_cast<void (T::*)(Integer)>(&TControl::SetHeight));
    return true;
  }();
  (void)Registered;
}

void TVivIzudeCustomComponent::Paint() {
  TCustomControl::Paint();
  TPicture Picture;
  TVivIzudeGraphics G(Canvas(), false);
  G.SetStrokeKind(gskSolid);
  G.SetStrokeColor(0x000000);
  const TRectF R{0, 0, static_cast<float>(Width()), static_cast<float>(Height())};
  G.DrawRectangle(R, gcrmShrinkAll);
  // The icon of the concrete class: a PNG resource named after it in upper case.
  if (std::unique_ptr<TResourceStream> Icon =
          TVivIzudeUtils::GetResourceStream(UpperCase(ClassName()), GetInstance())) {
    TPngImage Png;
    Png.LoadFromStream(*Icon);
    Picture.SetGraphic(&Png);
  }
  // Without a matching resource the picture stays empty and only the frame is drawn.
  if (!IsPictureEmpty(&Picture)) G.DrawBitmap(R, Picture.Graphic(), true, false, true, false);
}
