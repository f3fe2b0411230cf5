// The five functions the host calls.
#pragma once
#include <windows.h>

extern "C" {
void __stdcall Activate(unsigned on);
void Beckon();
int __stdcall MessagePump(unsigned event, void* payload, unsigned, unsigned, unsigned char* handled);
void OnLoad();
void Shutdown();
}
