#pragma once

// Reading, unlinking and removing objects of the explorer's store. A failed store call raises CovsException.

#include "sdk/explorer/Store.h"
#include "support/com/ComPtr.h"

#include <stdexcept>
#include <string>
#include <vector>

/// A failed store call, whose name is what(), with whatever the store had to say about it.
class CovsException : public std::runtime_error, public HResultCarrier {
public:
    struct Details {
        std::wstring description;
        GUID guid{};
        DWORD helpContext = 0;
        std::wstring helpFile;
        std::wstring source;
    };

    /// Takes the thread's error object when `object` supplies one for this interface.
    CovsException(const char* call, IUnknown* object, REFIID iid, HRESULT result);

    HRESULT result() const noexcept override { return m_result; }
    const Details& details() const noexcept { return m_details; }

private:
    HRESULT m_result;
    Details m_details;
};

using StoreObjects = std::vector<CvlComPtr<IovsObject>>;

GUID getObjectID(IovsObject* object);

/// Every element of a reference array at its own index, the null ones too.
StoreObjects readReferenceArray(IovsObject* object, DWORD attribute);
/// The same without the null ones.
StoreObjects GetReferencedObjects(IovsObject* object, DWORD attribute);
/// 0 when the store fails.
ULONG GetChildCount(IovsObject* object) noexcept;

// These leave it to the caller to commit.
void UnlinkObjects(IovsObject* parent, IovsObject* child);
/// Removes the object and everything below it, children first.
void DeleteObjectTree(IovsStorage* storage, IovsObject* object);
