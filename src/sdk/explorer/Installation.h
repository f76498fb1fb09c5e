#pragma once

/// Where the explorer records its installation, below HKEY_LOCAL_MACHINE.
inline constexpr wchar_t kExplorerRegistryKey[] = L"Software\\Vorlane\\Orvikan";

// The channel through which a monitor receives timing records, one zero-terminated text at a time.
inline constexpr char kDebugChannelMapping[] = "VL:OVS:DEBUGGING:SharedMemBlock";
inline constexpr char kDebugChannelDataEvent[] = "VL:OVS:DEBUGGING:NewDataAvailableEvent";
inline constexpr char kDebugChannelReadyEvent[] = "VL:OVS:DEBUGGING:ClientsCanWriteToMemEvent";
