#pragma once

#include "core/Settings.h"

namespace kelvane::batchSettings {

// The section "Batch": what Batch Solve remembers between runs; each empty when absent.
inline const TextSetting partition{Settings::batch, QStringLiteral("Partition"), QString()};
inline const TextSetting timeLimit{Settings::batch, QStringLiteral("TimeLimit"), QString()};
inline const TextSetting cpusPerTask{Settings::batch, QStringLiteral("CpusPerTask"), QString()};
inline const TextSetting memory{Settings::batch, QStringLiteral("Memory"), QString()};
inline const TextSetting account{Settings::batch, QStringLiteral("Account"), QString()};
inline const TextSetting qos{Settings::batch, QStringLiteral("QoS"), QString()};
inline const TextSetting arrayLimit{Settings::batch, QStringLiteral("ArrayLimit"), QString()};
inline const TextSetting sbatchOptions{Settings::batch, QStringLiteral("SbatchOptions"), QString()};
inline const TextSetting workFolder{Settings::batch, QStringLiteral("WorkFolder"), QString()};
// "Slurm" when the last batch ran on the cluster, otherwise this computer.
inline const TextSetting runOn{Settings::batch, QStringLiteral("RunOn"), QString()};
// Jobs at once on this computer; empty: the number of cores.
inline const TextSetting jobsAtOnce{Settings::batch, QStringLiteral("Jobs"), QString()};
// The manifest of the last batch on the cluster that may still have jobs queued; empty when none.
inline const TextSetting leftBatch{Settings::batch, QStringLiteral("LeftBatch"), QString()};

inline const QString runOnSlurm = QStringLiteral("Slurm");
inline const QString runOnLocal = QStringLiteral("Local");

} // namespace kelvane::batchSettings
