/*
 * Stores named pictures and tells the UI when one changes. Each item owns a TPicture whose
 * OnChange calls the container's BitmapChanged. BitmapChanged walks the parent form's windowed
 * controls, repaints those whose registered class has a BitmapContainer property, then raises
 * OnBitmapChanged. Every Add* method loads into a local TPicture and only then calls Append, which
 * adds an item and copies the picture in, so a failed load adds no item. A file-scope object
 * installs FindInContainer as the drawing layer's lookup hook. The registration function describes
 * the picture class, item, collection and container to the settings registry once per process.
 */
#include "chart/widgets/win/VivIzudeBitmapContainer.h"

#include <cstdlib>

#include "chart/drawing/VivIzudeGraphics.h"
#include "chart/drawing/VivIzudeUtils.h"
#include "chart/drawing/win/VivIzudePictures.h"
#include "rtl/ScopeExit.h"
#include "rtl/SysUtils.h"
#include "rtl/Win32.h"
#include "rtl/Win32Handles.h"
#include "vcl/Forms.h"

namespace {

using TFindHandle = TWinHandle<HANDLE, &::FindClose>;

// A null container gives nullptr, so callers can pass whatever container pointer they hold.
TPicture* FindInContainer(TVivIzudeBitmapContainer* AContainer, const String& AName) {
  return AContainer ? AContainer->FindBitmap(AName) : nullptr;
}

// The drawing layer finds container pictures by name through this unit.
struct TFacadeLookup {
  // Runs during this unit's static initialization, so the hook is in place before main starts.
  TFacadeLookup() { TVivIzudeGraphics::FindBitmapInContainer = &FindInContainer; }
} FacadeLookup;

}  // namespace

// ---------------------------------------------------------------- item

TVivIzudeBitmapItem::TVivIzudeBitmapItem(TCollection* Collection)
    : TCollectionItem(Collection), FBitmap(std::make_unique<TPicture>()) {
  // Each OnChange of the owned picture is forwarded to the owning container through
  // DoBitmapChanged.
  FBitmap->OnChange = [this](TObject* Sender) { DoBitmapChanged(Sender); };
  // Items made with a null collection, as the reader does, keep an empty name until Assign copies
  // one.
  if (Collection) FName = u"Item" + IntToStr(Collection->Count());
}

// The handler captures this, so it is cleared before the picture it belongs to is destroyed.
TVivIzudeBitmapItem::~TVivIzudeBitmapItem() { FBitmap->OnChange = nullptr; }

void TVivIzudeBitmapItem::Assign(TPersistent* Source) {
  // Only another bitmap item is copied field by field; any other source goes to the base Assign.
  if (auto* Item = dynamic_cast<TVivIzudeBitmapItem*>(Source)) {
    FName = Item->FName;
    FTag = Item->FTag;
    // Copies the picture's content; this item keeps owning its own TPicture object.
    FBitmap->Assign(Item->FBitmap.get());
    return;
  }
  TCollectionItem::Assign(Source);
}

void TVivIzudeBitmapItem::DoBitmapChanged(TObject*) {
  // An item outside a bitmap collection, or in one without a container, reports nothing.
  if (auto* Items = dynamic_cast<TVivIzudeBitmapCollection*>(Collection()))
    if (Items->Container()) Items->Container()->BitmapChanged();
}

// ---------------------------------------------------------------- collection

TVivIzudeBitmapCollection::TVivIzudeBitmapCollection(TVivIzudeBitmapContainer* AOwner)
    : TOwnedCollection(AOwner, TCollection::ItemClass<TVivIzudeBitmapItem>()), FOwner(AOwner) {}

// ---------------------------------------------------------------- container

TVivIzudeBitmapContainer::TVivIzudeBitmapContainer(TComponent* AOwner) : TVivIzudeCustomComponent(AOwner) {
  // A virtual call from a constructor resolves to this class's CreateItems, so a descendant's
  // override does not run here.
  FItems = CreateItems();
  if (!IsDesigning()) RegisterRuntimeClasses();
}

TVivIzudeBitmapContainer::~TVivIzudeBitmapContainer() {
  FControls.clear();
  FItems.reset();
}

std::unique_ptr<TVivIzudeBitmapCollection> TVivIzudeBitmapContainer::CreateItems() {
  return std::make_unique<TVivIzudeBitmapCollection>(this);
}

String TVivIzudeBitmapContainer::GetVersion() const { return FormatVersionString(1, 0, 0, 0); }

NativeUInt TVivIzudeBitmapContainer::GetInstance() const { return TVivIzudeUtils::GetHInstance(); }

void TVivIzudeBitmapContainer::RegisterRuntimeClasses() { RegisterVivIzudeBitmapContainerClasses(); }

// SetBitmap copies the content, so the caller's local picture may go out of scope afterwards.
void TVivIzudeBitmapContainer::Append(TPicture& APicture, const String& BitmapName) {
  TVivIzudeBitmapItem* Item = FItems->Add();
  Item->SetName(BitmapName);
  Item->SetBitmap(&APicture);
}

void TVivIzudeBitmapContainer::AddFromFile(const String& FileName, const String& BitmapName) {
  TPicture Picture;
  Picture.LoadFromFile(FileName);
  Append(Picture, BitmapName);
}

void TVivIzudeBitmapContainer::AddFromFolder(const String& AFolder) {
  WIN32_FIND_DATAW Found{};
  // The wrapper calls FindClose when Search leaves scope.
  TFindHandle Search(::FindFirstFileW(WideCStr(AFolder), &Found));
  if (Search.Get() == INVALID_HANDLE_VALUE) {
    // Releases the invalid handle so FindClose is never called on it; nothing is added.
    Search.Release();
    return;
  }
  // Keeps the mask's directory part, e.g. "dir\*.png" gives "dir\", and each found name is
  // appended to it.
  const String Folder = ExtractFilePath(AFolder);
  do {
    // In a do-while, continue jumps to the condition, so FindNextFileW still advances past skipped
    // directories.
    if (Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    // Relies on wchar_t and char16_t both being 16 bits wide on Windows.
    const String Name(reinterpret_cast<const char16_t*>(Found.cFileName));
    TPicture Picture;
    try {
      Picture.LoadFromFile(Folder + Name);
    } catch (const Exception&) {
      continue;
    }
    Append(Picture, Name);
  } while (::FindNextFileW(Search.Get(), &Found));
}

void TVivIzudeBitmapContainer::AddFromResource(const String& ResourceName, const String& BitmapName,
                                               NativeUInt AInstance) {
  TPicture Picture;
  LoadPictureFromResource(&Picture, ResourceName, AInstance);
  // A missing resource or one that is not a picture leaves Picture empty, and the method returns
  // quietly.
  if (IsPictureEmpty(&Picture)) return;
  Append(Picture, BitmapName);
}

void TVivIzudeBitmapContainer::AddFromURL(const String& URL, const String& BitmapName) {
  AddFromURL(URL, BitmapName, TVivDownloadLimits());
}

void TVivIzudeBitmapContainer::AddFromURL(const String& URL, const String& BitmapName,
                                          const TVivDownloadLimits& ALimits) {
  std::unique_ptr<TMemoryStream> Data = TVivIzudeUtils::DownloadImage(URL, ALimits);
  TPicture Picture;
  // An empty download skips loading, so the empty-picture check below throws.
  if (Data->Size() > 0) {
    Data->SetPosition(0);
    LoadPictureFromStream(&Picture, Data.get());
  }
  // Throws before Append, so the collection is unchanged.
  if (IsPictureEmpty(&Picture)) throw Exception(u"No picture at " + URL);
  Append(Picture, BitmapName);
}

TPicture* TVivIzudeBitmapContainer::FindBitmap(const String& s) const {
  // Both sides are upper-cased on each call, so lookup is case-insensitive; with repeated names
  // the lowest index wins.
  const String Key = UpperCase(s);
  for (Integer I = 0; I < FItems->Count(); ++I)
    if (UpperCase(FItems->Items(I)->Name()) == Key) return FItems->Items(I)->Bitmap();
  return nullptr;
}

void TVivIzudeBitmapContainer::FindBitmap(Integer i, TPicture* ABitmap) const {
  if (i >= 0 && i < FItems->Count() && ABitmap) ABitmap->Assign(FItems->Items(i)->Bitmap());
}

TPicture* TVivIzudeBitmapContainer::GetBitmap(Integer AIndex) const {
  return AIndex >= 0 && AIndex < FItems->Count() ? FItems->Items(AIndex)->Bitmap() : nullptr;
}

String TVivIzudeBitmapContainer::GetBitmapName(Integer AIndex) const {
  return AIndex >= 0 && AIndex < FItems->Count() ? FItems->Items(AIndex)->Name() : String();
}

Integer TVivIzudeBitmapContainer::RandomIndex() const {
  // -1 when empty, which GetBitmap and GetBitmapName turn into nullptr and an empty string. With 3
  // items the index is rand() % 3, so 0 to 2.
  return ItemCount() > 0 ? static_cast<Integer>(std::rand() % ItemCount()) : -1;
}

TPicture* TVivIzudeBitmapContainer::RandomBitmap() const { return GetBitmap(RandomIndex()); }

String TVivIzudeBitmapContainer::RandomBitmapName() const { return GetBitmapName(RandomIndex()); }

void TVivIzudeBitmapContainer::RegisterControl(TControl* AControl) {
  // A control freed elsewhere must leave the list before Changed reaches it.
  AControl->FreeNotification(this);
  FControls.push_back(AControl);
}

void TVivIzudeBitmapContainer::Changed() {
  // Repaints only the explicitly registered controls; the form walk in BitmapChanged is a separate
  // path.
  for (TControl* Control : FControls) Control->Invalidate();
}

void TVivIzudeBitmapContainer::Notification(TComponent* AComponent, TOperation Operation) {
  TVivIzudeCustomComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Walks backwards so that erasing does not shift entries still to be visited, and every
  // duplicate of the freed control is removed.
  for (std::size_t I = FControls.size(); I-- > 0;)
    if (FControls[I] == AComponent) FControls.erase(FControls.begin() + static_cast<std::ptrdiff_t>(I));
}

void TVivIzudeBitmapContainer::NotifyControl(TWinControl* AControl) {
  // A control whose class is not registered is not repainted, but its children are still visited.
  const TVivIzudeClassInfo* Info = TVivIzudeClassRegistry::Instance().ClassOf(AControl);
  if (Info && Info->FindProperty(u"BitmapContainer")) AControl->Invalidate();
  for (Integer I = 0; I < AControl->ControlCount(); ++I)
    if (auto* Child = dynamic_cast<TWinControl*>(AControl->Controls(I))) NotifyControl(Child);
}

void TVivIzudeBitmapContainer::BitmapChanged() {
  // Changes made while the container is being destroyed notify nobody.
  if (IsDestroying()) return;
  // Without a parent form, only OnBitmapChanged fires.
  if (TCustomForm* Form = GetParentForm(this))
    for (Integer I = 0; I < Form->ControlCount(); ++I)
      if (auto* Child = dynamic_cast<TWinControl*>(Form->Controls(I))) NotifyControl(Child);
  if (OnBitmapChanged) OnBitmapChanged(this);
}

// ---------------------------------------------------------------- settings registry

namespace {

void RegisterPictureClass() {
  // Registered once; a second call finds the class and returns.
  if (TVivIzudeClassRegistry::Instance().Find(std::type_index(typeid(TPicture)))) return;
  VivIzudeRegisterClass<TPicture>(u"TPicture")
      .Picture({[](TObject* O) {
                  TBytesStream Data;
                  SavePictureToStream(static_cast<TPicture*>(O), &Data);
                  TBytes Bytes = Data.Bytes();
                  // The stream's buffer can be longer than the data written, so it is trimmed to
                  // Size.
                  Bytes.resize(static_cast<std::size_t>(Data.Size()));
                  return Bytes;
                },
                [](TObject* O, const TBytes& Bytes) {
                  auto* Picture = static_cast<TPicture*>(O);
                  TMemoryStream Data;
                  if (!Bytes.empty()) Data.WriteBuffer(Bytes.data(), static_cast<Integer>(Bytes.size()));
                  Data.SetPosition(0);
                  // Loads into a separate picture so that the target stays untouched when the
                  // bytes fail to load or hold no picture; the loader then returns false.
                  TPicture Loaded;
                  try {
                    LoadPictureFromStream(&Loaded, &Data);
                  } catch (const Exception&) {
                    return false;
                  }
                  if (IsPictureEmpty(&Loaded)) return false;
                  Picture->Assign(&Loaded);
                  return true;
                },
                [](TObject* O) { static_cast<TPicture*>(O)->SetGraphic(nullptr); }});
}

}  // namespace

void RegisterVivIzudeBitmapContainerClasses() {
  // A function-local static is initialized exactly once, even with concurrent callers.
  static const bool Registered = [] {
    RegisterVivIzudeCustomComponentClass();
    RegisterPictureClass();
    using TItem = TVivIzudeBitmapItem;
    TVivIzudeClassInfo& ItemInfo =
        TVivIzudeClassRegistry::Instance().Add(std::type_index(typeid(TItem)), u"TVivIzudeBitmapItem");
    TVivIzudeClassBuilder<TItem>(ItemInfo)
        .Object(u"Bitmap", &TItem::Bitmap)
        .Property(u"Name", &TItem::Name, &TItem::SetName)
        .Property(u"Tag", &TItem::Tag, &TItem::SetTag);
    // An item made for the reader belongs to no collection until it is copied.
    ItemInfo.Create = [] { return static_cast<TObject*>(new TItem(nullptr)); };
    using TItems = TVivIzudeBitmapCollection;
    VivIzudeRegisterClass<TItems>(u"TVivIzudeBitmapCollection")
        .Collection(VivIzudeCollectionAccessOf<TItems>([](TItems* Items, TObject* Source) {
          // Each item the reader built is copied into a new collection item.
          Items->Add()->Assign(VivIzudeCollectionItemOf<TItem>(Source, u"TVivIzudeBitmapItem"));
        }));
    using TC = TVivIzudeBitmapContainer;
    VivIzudeRegisterClass<TC>(u"TVivIzudeBitmapContainer")
        .Inherits<TVivIzudeCustomComponent>()
        .Object(u"Items", &TC::Items)
        .ReadOnly(u"Version", &TC::GetVersion)
        .Event(u"OnBitmapChanged");
    return true;
  }();
  (void)Registered;
}
