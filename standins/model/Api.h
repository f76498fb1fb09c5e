#pragma once

// What the stand-ins share lives in ovkmodel.dll. Each DLL has its own unwinder, so nothing exported throws.
#ifdef ovkmodel_EXPORTS
#define STANDIN_API __declspec(dllexport)
#else
#define STANDIN_API
#endif
