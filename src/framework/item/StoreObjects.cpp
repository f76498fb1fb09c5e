#include "framework/item/StoreObjects.h"

#include "support/com/BStr.h"

namespace {

template <class Interface>
void check(HRESULT result, Interface* object, const char* call)
{
    if (FAILED(result))
        throw CovsException(call, object, iidOf<Interface>, result);
}

void removeReference(IovsObject* object, DWORD attribute, IovsObject* referenced)
{
    check(object->RemoveFromReferenceArray(attribute, referenced), object, "IovsObject::RemoveFromReferenceArray");
}

} // namespace

CovsException::CovsException(const char* call, IUnknown* object, REFIID iid, HRESULT result)
    : std::runtime_error(call), m_result(result)
{
    const CvlComPtr<ISupportErrorInfo> support(object);
    CvlComPtr<IErrorInfo> error;
    if (!support || support->InterfaceSupportsErrorInfo(iid) != S_OK || GetErrorInfo(0, error.put()) != S_OK)
        return;

    CvlBStr description;
    CvlBStr helpFile;
    CvlBStr source;
    if (SUCCEEDED(error->GetDescription(description.put())) && SUCCEEDED(error->GetGUID(&m_details.guid)) &&
        SUCCEEDED(error->GetHelpContext(&m_details.helpContext)) && SUCCEEDED(error->GetHelpFile(helpFile.put())) &&
        SUCCEEDED(error->GetSource(source.put()))) {
        m_details.description = description.view();
        m_details.helpFile = helpFile.view();
        m_details.source = source.view();
    }
}

GUID getObjectID(IovsObject* object)
{
    GUID id{};
    check(object->GetID(&id), object, "IovsObject::GetID");
    return id;
}

StoreObjects readReferenceArray(IovsObject* object, DWORD attribute)
{
    constexpr const char* kCall = "IovsObject::GetReferenceArray";
    ULONG count = 0;
    check(object->GetReferenceArray(attribute, 0, nullptr, &count), object, kCall);
    if (count == 0)
        return {};

    // Both are allocated first, so that nothing can fail while the references have no owner.
    StoreObjects objects(count);
    std::vector<IovsObject*> references(count);
    check(object->GetReferenceArray(attribute, count, references.data(), &count), object, kCall);
    objects.resize(std::min<std::size_t>(count, objects.size()));
    for (std::size_t i = 0; i < objects.size(); ++i)
        objects[i] = CvlComPtr<IovsObject>::attach(references[i]);
    return objects;
}

StoreObjects GetReferencedObjects(IovsObject* object, DWORD attribute)
{
    StoreObjects objects = readReferenceArray(object, attribute);
    std::erase_if(objects, [](const auto& referenced) { return !referenced; });
    return objects;
}

ULONG GetChildCount(IovsObject* object) noexcept
{
    ULONG count = 0;
    return SUCCEEDED(object->GetReferenceArray(kAttrChildren, 0, nullptr, &count)) ? count : 0;
}

void UnlinkObjects(IovsObject* parent, IovsObject* child)
{
    removeReference(parent, kAttrChildren, child);
    removeReference(child, kAttrParents, parent);
}

void DeleteObjectTree(IovsStorage* storage, IovsObject* object)
{
    for (const auto& child : GetReferencedObjects(object, kAttrChildren)) {
        UnlinkObjects(object, child.get());
        DeleteObjectTree(storage, child.get());
    }
    BOOL removed = FALSE;
    check(storage->RemoveObject(getObjectID(object), &removed), storage, "IovsStorage::RemoveObject");
}
