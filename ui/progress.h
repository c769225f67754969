// Progress-bar helpers: positions outside the range are clamped, never ignored.
#pragma once

class QProgressBar;

namespace ui {

// A maximum below the minimum pulls the minimum down to it; a minimum above the
// maximum pushes the maximum up. The position is kept inside the range.
void SetProgressMin(QProgressBar* bar, int min);
void SetProgressMax(QProgressBar* bar, int max);
void SetProgressRange(QProgressBar* bar, int min, int max);
// Clamped to min..max.
void SetProgressPosition(QProgressBar* bar, int pos);
// The position (the minimum while none was set).
int ProgressPosition(const QProgressBar* bar);
// Moves the position by delta, clamped.
void AddProgress(QProgressBar* bar, int delta);

}  // namespace ui
