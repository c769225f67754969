// The status-bytes step (ShowStatusBytesForm) and what the two status-bytes windows
// share: showing six status bytes bit by bit, the refresh with the diagnostic command,
// and the captions that depend on the register's model.
#pragma once

#include "link/reply.h"

#include <QString>
#include <array>
#include <optional>
#include <cstdint>

class QCheckBox;
class QComboBox;

namespace status {

// The check boxes of one layout, [byte][bit] with bit 0 the box of 01h and bit 7 the
// box of 80h, and the receipt-state list of byte 2.
struct StatusBoxes {
  std::array<std::array<QCheckBox*, 8>, 6> bits{};
  QComboBox* receiptState = nullptr;
};

// Both layouts use the same control names.
template <class Form>
StatusBoxes BoxesOf(Form& f) {
  return StatusBoxes{{{{f.CheckBox1, f.CheckBox2, f.CheckBox3, f.CheckBox4, f.CheckBox5, f.CheckBox6,
                        f.CheckBox7, f.CheckBox8},
                       {f.CheckBox17, f.CheckBox18, f.CheckBox19, f.CheckBox20, f.CheckBox21, f.CheckBox22,
                        f.CheckBox23, f.CheckBox24},
                       {f.CheckBox33, f.CheckBox34, f.CheckBox35, f.CheckBox36, f.CheckBox37, f.CheckBox38,
                        f.CheckBox39, f.CheckBox40},
                       {f.CheckBox9, f.CheckBox10, f.CheckBox11, f.CheckBox12, f.CheckBox13, f.CheckBox14,
                        f.CheckBox15, f.CheckBox16},
                       {f.CheckBox25, f.CheckBox26, f.CheckBox27, f.CheckBox28, f.CheckBox29, f.CheckBox30,
                        f.CheckBox31, f.CheckBox32},
                       {f.CheckBox41, f.CheckBox42, f.CheckBox43, f.CheckBox44, f.CheckBox45, f.CheckBox46,
                        f.CheckBox47, f.CheckBox48}}},
                     f.ComboBox1};
}

// The six status bytes as "XX XX XX XX XX XX" (two hexadecimal digits each).
QString StatusBytesText(const std::array<uint8_t, 6>& bytes);

// The box of bit 20h of byte 2 by the model: the vending receipt state on "GLD-700+"
// registers, reserve on the others.
QString ReceiptBit20Caption(const QString& model, bool set);

// The captions of bits 01h and 02h of byte 5 for a model.
struct Byte5Captions {
  QString bit01;
  QString bit02;
};
Byte5Captions Byte5CaptionsFor(const QString& model);

// Writes those two captions into the boxes of byte 5.
void SetCaptionsForModel(const StatusBoxes& boxes, const QString& model);

// "   Модель:<0>,    Версия:<1>,     <2>." from a diagnostic reply.
QString DiagnosticStatusText(const qzlink::TReply& reply);
// The number of payment types of the connected register (the session keeps it).
int PaymentTypeCount();
void SetPaymentTypeCount(int count);
// Most payment types a register may report: the payment windows list every one and
// read them one command apiece.
inline constexpr int kMaxPaymentTypeCount = 100;
// The payment-type count of a diagnostic reply: field 10's leading number, 10 for 0;
// nothing when that number is above kMaxPaymentTypeCount or below the 32-bit range.
std::optional<int> PaymentTypeCountOf(const qzlink::TReply& reply);
// Stores the payment-type count of a diagnostic reply. A count out of range is shown
// after `heading` ("...:\n  ") and the count kept as it was: false then.
bool TakePaymentTypeCount(const qzlink::TReply& reply, const QString& heading);
// Stores the payment-type count (shown after the status heading when out of range) and
// writes the main window's status bar from a good diagnostic reply.
void ApplyDiagnosticReply(const qzlink::TReply& reply);

// Every box of bits 01h..40h as its bit, the boxes of 80h checked, and the receipt
// state (low four bits of byte 2). Without a reply the bits show clear and no receipt
// state is chosen.
void ShowStatusBytes(const StatusBoxes& boxes, const qzlink::TReply* reply);

// What the activation of either window shows: the bytes of LastReply and the captions of
// bit 20h of byte 2 and bits 01h and 02h of byte 5 for the connected model.
void ActivateStatusBoxes(const StatusBoxes& boxes);

// "Обновить": sends the diagnostic command with the default password and keeps the reply
// as LastReply. A good reply updates the payment-type count, the status bar and the
// boxes; an error is shown and changes nothing else.
void RefreshStatusBoxes(const StatusBoxes& boxes);

// Shows the narrow window when UseSmallStatusForm is set, else the wide one, modally;
// returns when it is closed. Sends nothing and leaves StatusAvailable as it is: what the
// "?" buttons of the command test, GPRS, access test and copies windows do.
void ShowStatusBytesForm();
// The "Состояние регистратора" buttons (and the WiFi window's): the status bytes of the
// last reply in that window, then StatusAvailable set.
void ShowLastReplyStatus();

}  // namespace status
