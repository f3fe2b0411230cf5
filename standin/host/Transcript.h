// The record of every text the module sends to the game client: "transcript.txt" with one
// escaped text a line, led by the script line (or phase) that caused it, and
// "client-stream.bin" with the raw bytes as the client received them.
#pragma once
#include <string>

bool OpenTranscript(const std::string& folder, std::string& problem);
void CloseTranscript();
// Names what causes the texts recorded from now on, such as "tour.session:12" or "shutdown".
void SetTranscriptSource(const std::string& source);
void RecordClientText(const std::string& text);
unsigned RecordedClientTexts();
