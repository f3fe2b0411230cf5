/*
 * Writes each text twice, escaped and raw, through file-level state that OpenTranscript sets and
 * CloseTranscript clears; without open files, texts are still counted.
 */
#include "standin/host/Transcript.h"
#include "standin/host/ClientStream.h"
#include <cstdio>

namespace {

FILE* escapedFile;
FILE* rawFile;
std::string source = "start";
unsigned recorded;

}

bool OpenTranscript(const std::string& folder, std::string& problem)
{
    std::string escapedPath = folder + "transcript.txt";
    std::string rawPath = folder + "client-stream.bin";
    escapedFile = fopen(escapedPath.c_str(), "wb");
    rawFile = fopen(rawPath.c_str(), "wb");
    if (!escapedFile || !rawFile) {
        // If both opens failed, the escaped path is named. CloseTranscript then releases whichever
        // file did open.
        problem = "cannot write " + (escapedFile ? rawPath : escapedPath);
        CloseTranscript();
        return false;
    }
    return true;
}

void CloseTranscript()
{
    if (escapedFile)
        fclose(escapedFile);
    if (rawFile)
        fclose(rawFile);
    escapedFile = nullptr;
    rawFile = nullptr;
}

void SetTranscriptSource(const std::string& newSource)
{
    source = newSource;
}

void RecordClientText(const std::string& text)
{
    ++recorded;
    if (escapedFile)
        fprintf(escapedFile, "%s  %s\n", source.c_str(), EscapeClientText(text).c_str());
    // Written by length, so zero bytes inside the text are kept.
    if (rawFile)
        fwrite(text.data(), 1, text.size(), rawFile);
}

unsigned RecordedClientTexts()
{
    return recorded;
}
