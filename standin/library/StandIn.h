// The stand-in for the host's support library "QuorvaneModule.dll". A module binds to it with
// FillQuorInfo and FillQuorExports, exactly as to the real host's library; the host side (the
// stand-in host program, the test host) steers it with the StandIn functions below.
//
// Number encoding, the one place it is defined: HostDecodeNumber reads three bytes at the
// given address, least significant first, as a signed 24-bit number widened to 32 bits. So a
// payload can carry 0 .. 0x7FFFFF and, as 32-bit values, 0xFF800000 .. 0xFFFFFFFF (-1 is
// FF FF FF); StandInEncodeNumber refuses anything else.
#pragma once
#include <windows.h>

#ifdef QUORVANE_STANDIN_BUILD
#define STANDIN_API extern "C" __declspec(dllexport)
#else
#define STANDIN_API extern "C" __declspec(dllimport)
#endif

const unsigned STANDIN_ENCODED_NUMBER_SIZE = 3;
const unsigned STANDIN_DEFAULT_VERSION = 1313;

typedef void(__stdcall* StandInTextSink)(const char* text, void* context);
typedef void(__stdcall* StandInActiveSink)(HINSTANCE module, unsigned flag, void* context);

// Puts everything back as at load: no game window, STANDIN_DEFAULT_VERSION, each module's
// folder its own, no sinks, every slot filled.
STANDIN_API void StandInReset();
STANDIN_API void StandInSetGameWindow(HWND window);
STANDIN_API void StandInSetVersion(unsigned version);
// Every module is told this folder (it should end in a backslash); null: the module's own.
STANDIN_API void StandInSetModuleFolder(const char* folder);
// Receives every text a module sends to the game client, in call order.
STANDIN_API void StandInSetClientSink(StandInTextSink sink, void* context);
// Receives every HostSetActive call.
STANDIN_API void StandInSetActiveSink(StandInActiveSink sink, void* context);
// Leaves a slot of the function table empty in later FillQuorExports calls.
STANDIN_API void StandInClearSlot(unsigned slot);
STANDIN_API BOOL StandInEncodeNumber(unsigned value, unsigned char encoded[STANDIN_ENCODED_NUMBER_SIZE]);
