// What a storm got to see, for its figures and to show that its checks had work to do.
#pragma once
#include "tests/support/imports/DiskFaults.h"
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace storm {

struct StormCounts {
    int faultsInjected = 0;
    int faultsOfKind[DISK_FAULT_KINDS] = {};
    int compassesDrawn = 0;
    int targetsLost = 0;
    int flightSteps = 0;
    int returnsToPlayer = 0;
    int saves = 0;
    int failedSaves = 0;
    size_t mostRows = 0;
    size_t leastFullListRows = SIZE_MAX;
    int nestedActions = 0;
    int nestedInFocus = 0;
    int nestedInPaint = 0;
    int nestedInDialogMaking = 0;
    int returnsBehindACommand = 0;
    int listWindowsMade = 0;
    int optionsDialogsMade = 0;
    int secondDialogsRefused = 0;
    int destructionsWaited = 0;
    int inertDialogsLeft = 0;
    int slowSends = 0;
    std::map<std::string, int> loopsEntered;
    int loopsWithoutNotice = 0;
    int capturesTakenBack = 0;
    int unloads = 0;
    std::map<std::string, int> unloadsInside;
    int reloads = 0;
    int stepsUnloaded = 0;
    int shutdowns = 0;
    int nestedShutdowns = 0;
    std::map<std::string, int> shutdownsInside;  // by the kind of call they were nested in
    int restarts = 0;
    int actionsWhileShutDown = 0;
    size_t callsAfterShutdown = 0;
    int wholeListReads = 0;
};

}  // namespace storm
