// Makes the module's resource calls fail the way Windows reports a refusal, through its own
// import table: the Nth call of any of them, or every call from the Nth on. Every call is
// counted and its call site (the address it returns to, as an offset into the module) noted,
// so a sweep knows how many calls a scenario makes and which sites it reached. Install it from
// HostSetup::moduleLoaded; its hooks stand outside every recorder of the same imports.
#pragma once
#include <windows.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

class FaultInjection {
public:
    enum Mode { NO_FAULTS, FAIL_NTH, FAIL_FROM_NTH };

    FaultInjection();
    ~FaultInjection();

    void Install(HMODULE module);
    // Counting starts again at 1 with every call of Arm; what a run counted stays readable
    // after Disarm, which lets every later call through.
    void Arm(Mode mode, unsigned n);
    void Disarm() { mode = NO_FAULTS; }

    // The step of the scenario running now; refusals and answers are noted under it.
    void Step(const std::string& name) { step = name; }
    const std::string& CurrentStep() const { return step; }

    unsigned Calls() const { return calls; }
    unsigned Refusals() const { return refusals; }
    // The call refused first, as "function at +offset in step", or empty.
    const std::string& FirstRefusal() const { return firstRefusal; }
    // Each site reached, by function and offset into the module, with its number of calls.
    typedef std::pair<std::string, unsigned> Site;
    const std::map<Site, unsigned>& Sites() const { return sites; }
    // The site of each call since Arm, in order.
    const std::vector<Site>& Sequence() const { return sequence; }

    // Refusals of one function in one step ("" for any step).
    unsigned RefusalsOf(const std::string& function, const std::string& inStep = "") const;
    // Boxes the module tried to show with this text in a step, refused ones too.
    unsigned BoxesTried(const std::string& text, const std::string& inStep) const;
    // Files the system did move into place in a step.
    unsigned MovesDone(const std::string& inStep) const;

    // Called by the replacements: counts the call and tells whether to refuse it.
    bool Refuse(const char* function, void* returnAddress);
    void NoteBox(const char* text);
    void NoteMoveDone();

    static FaultInjection* active;

private:
    HMODULE module = nullptr;
    Mode mode = NO_FAULTS;
    unsigned n = 0;
    unsigned calls = 0;
    unsigned refusals = 0;
    std::string step;
    std::string firstRefusal;
    std::map<Site, unsigned> sites;
    std::vector<Site> sequence;
    std::map<std::pair<std::string, std::string>, unsigned> refusedIn;
    std::map<std::pair<std::string, std::string>, unsigned> boxesIn;
    std::map<std::string, unsigned> movesIn;
};
