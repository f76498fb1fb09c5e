#pragma once

// The first is the one that Windows shows for the program.
#define IDI_EXPLORER 1
#define IDI_SYSTEM 2
#define IDI_SYSTEMS 3
#define IDI_OFFLINE 4
#define IDI_DEVICE_FOLDER 5
#define IDI_NETWORK_FOLDER 6
#define IDI_DEVICE 7
#define IDI_SIMULATED_DEVICE 8
#define IDI_NETWORK_DEVICE 9
#define IDI_CHASSIS 10
#define IDI_CREATE_NEW 11
#define IDI_REFRESH 12
#define IDI_REPORT 13
#define IDI_MISSING_DEVICE 14
