#pragma once

#include "storage/Schema.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace tarvi {

class Reporter;

// Calibrating one printer of this station for one piece: print the proof, measure where its
// crosses A and B fell (from the paper's top left corner, with a ruler), type the four
// numbers, and the correction is worked out and kept for that printer and piece; then the
// proof can be printed again to check.
class CalibrationWindow : public QDialog {
    Q_OBJECT
  public:
    CalibrationWindow(Reporter& reporter, QWidget* parent = nullptr);

    // Prints the proof of the chosen piece on the chosen printer; false when it could not
    // (the clerk was told why).
    bool printProof();
    // Works the correction out of the four measures, keeps it, and offers to print the proof
    // again; false when the measures were refused (the clerk was told why).
    bool saveCorrection();

  private:
    las::Report piece() const;
    QString printer() const;
    void showCurrent();

    Reporter& m_reporter;
    QComboBox* m_printer;
    QComboBox* m_piece;
    QLabel* m_current;
    QDoubleSpinBox* m_aAcross;
    QDoubleSpinBox* m_aDown;
    QDoubleSpinBox* m_bAcross;
    QDoubleSpinBox* m_bDown;
};

} // namespace tarvi
