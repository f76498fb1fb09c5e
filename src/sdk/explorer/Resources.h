#pragma once

// The explorer's own texts and icons. Wherever a resource id is taken, a negative one names the explorer's resource
// of that number.

inline constexpr int kExplorerTextAttributes = -12001; ///< The caption of an attribute view.
inline constexpr int kExplorerTextNameColumn = -12002;
inline constexpr int kExplorerTextValueColumn = -12003;
inline constexpr int kExplorerTextDescriptionColumn = -12004;

inline constexpr int kExplorerIconApplication = -11000;
inline constexpr int kExplorerIconCreateNew = -11048;
inline constexpr int kExplorerIconOffline = -11116; ///< An item of a remote system that cannot be reached.
inline constexpr int kExplorerIconConfigure = -11124;
inline constexpr int kExplorerIconDelete = -11129;
inline constexpr int kExplorerIconError = -11134;   ///< An overlay, and the icon of the error view.
inline constexpr int kExplorerIconWarning = -11147; ///< An overlay.
inline constexpr int kExplorerIconAttributes = -12101;
inline constexpr int kExplorerIconChassis = -12105;
inline constexpr int kExplorerIconDevice = -12112;
inline constexpr int kExplorerIconNetworkDevice = -12115;
inline constexpr int kExplorerIconSimulatedDevice = -12134;
