#include "standins/model/Installation.h"

namespace standin {
namespace {

UniqueRegKey createVolatileKey(HKEY parent, const wchar_t* path)
{
    UniqueRegKey key;
    RegCreateKeyExW(parent, path, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, key.put(), nullptr);
    return key;
}

} // namespace

std::wstring installationFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(GetModuleHandleW(L"ovkmodel.dll"), path.data(), MAX_PATH));
    path.resize(path.rfind(L'\\'));
    path.resize(path.rfind(L'\\') + 1);
    return path;
}

PrivateRegistry::PrivateRegistry() : m_path(L"Software\\Orvikan stand-ins " + std::to_wstring(GetCurrentProcessId()))
{
    // A process that crashed may have left its key to this one.
    RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
    m_root = createVolatileKey(HKEY_CURRENT_USER, m_path.c_str());
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_root.get());

    const std::wstring root = installationFolder();
    setText(kExplorerRegistryKey, L"CurrentPath", root + L"Orvikan\\");
    setText(kBrokerKey, L"Path", root + L"Broker");
    setText(kLegacyDriverKey, L"HWConfigPath", root + L"Telvo\\daqConfig");
    setText(kLegacyDriverKey, L"VL-DAQ Directory", root + L"Telvo\\");
    setText(kDriverKey, L"Path", root + L"Telvo");
    setText(kInstallerKey, L"VLSHAREDDIR", root + L"Shared");
}

PrivateRegistry::~PrivateRegistry()
{
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    m_root.reset();
    RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
}

void PrivateRegistry::setText(const wchar_t* key, const wchar_t* value, const std::wstring& text)
{
    set(key, value, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

void PrivateRegistry::setNumber(const wchar_t* key, const wchar_t* value, DWORD number)
{
    set(key, value, REG_DWORD, &number, sizeof number);
}

void PrivateRegistry::removeValue(const wchar_t* key, const wchar_t* value)
{
    RegDeleteKeyValueW(m_root.get(), key, value);
}

void PrivateRegistry::removeKey(const wchar_t* key)
{
    RegDeleteTreeW(m_root.get(), key);
}

void PrivateRegistry::withRealRegistry(const std::function<void()>& action) const
{
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    const ScopeExit restore([this] { RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_root.get()); });
    action();
}

void PrivateRegistry::set(const wchar_t* key, const wchar_t* value, DWORD type, const void* data, DWORD size)
{
    RegSetValueExW(createVolatileKey(m_root.get(), key).get(), value, 0, type, static_cast<const BYTE*>(data), size);
}

} // namespace standin
