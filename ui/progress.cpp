/*
 * Keeps a QProgressBar's position inside its range, because the bar itself ignores a value outside
 * the range and resets when a new range excludes its value.
 */
#include "ui/progress.h"

#include <QProgressBar>
#include <algorithm>

namespace ui {

void SetProgressRange(QProgressBar* bar, int min, int max) {
  // Read before setRange, which may reset the bar: at 80 of 0..100, a new range 0..50 leaves the
  // position at 50, not unset.
  const int pos = ProgressPosition(bar);
  bar->setRange(min, std::max(min, max));
  bar->setValue(std::clamp(pos, bar->minimum(), bar->maximum()));
}

// On 0..100, a minimum of 150 gives 150..150.
void SetProgressMin(QProgressBar* bar, int min) { SetProgressRange(bar, min, std::max(min, bar->maximum())); }

void SetProgressMax(QProgressBar* bar, int max) { SetProgressRange(bar, std::min(max, bar->minimum()), max); }

void SetProgressPosition(QProgressBar* bar, int pos) {
  bar->setValue(std::clamp(pos, bar->minimum(), bar->maximum()));
}

int ProgressPosition(const QProgressBar* bar) {
  // A bar that was never set (or was reset) holds minimum - 1.
  return std::clamp(bar->value(), bar->minimum(), bar->maximum());
}

void AddProgress(QProgressBar* bar, int delta) {
  // Added as long long so that a large delta cannot overflow int before the clamp. On an unset
  // 0..100 bar a delta of 5 gives 5, since counting starts from the minimum.
  const long long pos = static_cast<long long>(ProgressPosition(bar)) + delta;
  bar->setValue(static_cast<int>(std::clamp<long long>(pos, bar->minimum(), bar->maximum())));
}

}  // namespace ui
