#pragma once

namespace quillon {

enum class ProcessPriority { High, Normal, Idle };

// The CPU_PRIORITY setting: 1 high, 3 idle, every other value normal.
ProcessPriority priorityFromSetting(int cpuPriority);
// The nice value of a priority: -5, 0, 19.
int niceValueOf(ProcessPriority p);

// Sets the priority of every thread of the process (Linux keeps a nice value per thread).
// A refused change (raising needs privileges) is ignored; returns whether the change took.
bool setProcessPriority(ProcessPriority p);
// The nice value of the calling thread.
int currentNiceValue();

} // namespace quillon
