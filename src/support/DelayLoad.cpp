#include "support/DelayLoad.h"

#include "support/Holders.h"

#include <delayimp.h>

#include <cstdio>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

constexpr DWORD kLibraryNotFound = VcppException(ERROR_SEVERITY_ERROR, ERROR_MOD_NOT_FOUND);
constexpr DWORD kFunctionNotFound = VcppException(ERROR_SEVERITY_ERROR, ERROR_PROC_NOT_FOUND);

// A plain array, since an import may be resolved before static objects are built and after they are gone.
char g_moduleFolder[MAX_PATH];

template <class T>
T* atOffset(RVA offset) noexcept
{
    return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(&__ImageBase) + offset);
}

HMODULE load(const char* path) noexcept
{
    return LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

HMODULE loadFromModuleFolder(const char* name) noexcept
{
    char path[MAX_PATH];
    const int length = std::snprintf(path, sizeof path, "%s\\%s", g_moduleFolder, name);
    return length > 0 && length < MAX_PATH ? load(path) : nullptr;
}

/// Finds a library that lies elsewhere but needs others from the module's folder.
HMODULE loadWithModuleFolderCurrent(const char* name) noexcept
{
    // In wide characters, since the user's folder need not have a name in the ANSI code page.
    wchar_t previous[MAX_PATH];
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, previous);
    if (length == 0 || length >= MAX_PATH || !SetCurrentDirectoryA(g_moduleFolder))
        return nullptr;

    HMODULE library = load(name);
    const DWORD error = GetLastError();
    SetCurrentDirectoryW(previous);
    SetLastError(error);
    return library;
}

HMODULE findLibrary(const char* name) noexcept
{
    if (g_moduleFolder[0] == '\0')
        return load(name);
    for (const auto attempt : {loadFromModuleFolder, load, loadWithModuleFolderCurrent}) {
        if (HMODULE library = attempt(name))
            return library;
    }
    return nullptr;
}

DelayLoadInfo describeImport(const ImgDelayDescr* descriptor, FARPROC* entry) noexcept
{
    DelayLoadInfo import{};
    import.cb = sizeof import;
    import.pidd = descriptor;
    import.ppfn = entry;
    import.szDll = atOffset<const char>(descriptor->rvaDLLName);
    import.hmodCur = *atOffset<HMODULE>(descriptor->rvaHmod);

    const std::ptrdiff_t index = entry - atOffset<FARPROC>(descriptor->rvaIAT);
    const auto& name = atOffset<const IMAGE_THUNK_DATA>(descriptor->rvaINT)[index].u1;
    import.dlp.fImportByName = !IMAGE_SNAP_BY_ORDINAL(name.Ordinal);
    if (import.dlp.fImportByName)
        import.dlp.szProcName = reinterpret_cast<const char*>(atOffset<IMAGE_IMPORT_BY_NAME>(name.AddressOfData)->Name);
    else
        import.dlp.dwOrdinal = IMAGE_ORDINAL(name.Ordinal);
    return import;
}

/// Returns only when a handler lets the thread continue, with the function that the handler has put in the record.
FARPROC raiseFailure(DWORD code, DelayLoadInfo& import) noexcept
{
    import.dwLastError = GetLastError();
    const auto argument = reinterpret_cast<ULONG_PTR>(&import);
    RaiseException(code, 0, 1, &argument);
    return import.pfnCur;
}

} // namespace

void SetDelayLoadDirectory(HMODULE module) noexcept
{
    const DWORD length = GetModuleFileNameA(module, g_moduleFolder, MAX_PATH);
    char* folderEnd = g_moduleFolder;
    if (length > 0 && length < MAX_PATH) {
        // Character by character, since a trail byte can look like a backslash.
        for (char* next = g_moduleFolder; *next != '\0'; next += IsDBCSLeadByte(*next) && next[1] != '\0' ? 2 : 1) {
            if (*next == '\\')
                folderEnd = next;
        }
    }
    *folderEnd = '\0';
}

FARPROC DelayLoadHelper(const ImgDelayDescr* descriptor, FARPROC* entry) noexcept
{
    DelayLoadInfo import = describeImport(descriptor, entry);
    if (!import.hmodCur) {
        import.hmodCur = findLibrary(import.szDll);
        if (!import.hmodCur)
            return raiseFailure(kLibraryNotFound, import);
        if (auto* notify = findExport<void()>(import.hmodCur, "vlPostDelayLoad"))
            notify();

        // Another thread may have loaded it meanwhile; one reference is enough.
        if (InterlockedExchangePointer(atOffset<void*>(descriptor->rvaHmod), import.hmodCur) == import.hmodCur)
            FreeLibrary(import.hmodCur);
    }

    const DelayLoadProc& wanted = import.dlp;
    const FARPROC function =
        GetProcAddress(import.hmodCur, wanted.fImportByName ? wanted.szProcName : MAKEINTRESOURCEA(wanted.dwOrdinal));
    if (!function)
        return raiseFailure(kFunctionNotFound, import);
    return *entry = function;
}

bool canResolveDelayedImport(const char* library, const char* function) noexcept
{
    const UniqueModule loaded(findLibrary(library));
    return loaded && GetProcAddress(loaded.get(), function);
}

/// The name under which the import libraries call the resolver.
extern "C" FARPROC WINAPI __delayLoadHelper2(const ImgDelayDescr* descriptor, FARPROC* entry)
{
    return DelayLoadHelper(descriptor, entry);
}
