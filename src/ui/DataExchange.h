#pragma once
// Moving values between a window's controls and its value members, with the validation messages
// the users know ("Geben Sie bitte eine ganze Zahl zwischen %1 und %2 ein." ...).
//
// A window's DoDataExchange lists its controls in order; each call either fills the control from
// the member (loading) or reads the control into the member (saving). A validation call checks the
// value just exchanged. The first failure shows its message, brings back the window, puts the
// focus on the offending control with its text selected and turns every further call into a
// no-op; the exchange then reports failure. The message names the field (FieldName.h) on a line
// before it. Real numbers are read with a decimal point or comma.
//
// Loading marks each control filled (UserTouch.h). Saving leaves the member of a control the user
// did not touch as it is, whatever the control shows, and the validations that follow it pass.
//
//   void DoDataExchange(DataExchange& dx) override {
//       dx.Text(1031, name_);   dx.MaxChars(name_, 21);
//       dx.Text(1032, count_);  dx.MinMax(count_, 1, 100);
//       dx.Check(1040, enabled_);
//       dx.Radio(1050, mode_);
//   }

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include <QString>
#include <QVariant>

class QWidget;
class Ui;

class DataExchange {
public:
    // `ui` tells the user what the exchange refuses (the window's program's).
    DataExchange(Ui& ui, QWidget* window, bool saveAndValidate);

    bool Saving() const { return saving_; }
    // Whether the exchange failed; a number past its storage that no field range followed is
    // refused now.
    bool Failed();
    // Whether the number just exchanged lay past its storage: it is refused, and a MinMax that
    // follows names the field's range.
    bool TypedPastStorage() const { return pastStorage_.has_value(); }
    // The control of the last exchange (the one a failure puts the focus on).
    QWidget* LastControl() const { return last_; }

    // --- Text controls: line and multi-line edits, statics, buttons' captions, combo boxes ------
    void Text(int id, std::string& value);
    void Text(int id, QString& value);
    template <class T>
    requires std::integral<T> &&
        (!std::same_as<T, bool>)&&(std::signed_integral<T> ||
                                   sizeof(T) < sizeof(long long)) void Text(int id, T& value) {
        long long wide = value;
        if (ExchangeInteger(id, wide, std::numeric_limits<T>::min(),
                            std::numeric_limits<T>::max())) {
            value = static_cast<T>(wide);
        }
    }
    void Text(int id, double& value);
    void Text(int id, float& value);
    // The same for a control without a number, given by the caller.
    void Text(QWidget* control, QString& value);
    void Text(QWidget* control, double& value);
    void Text(QWidget* control, float& value);
    template <class T>
    requires std::integral<T> &&
        (!std::same_as<T, bool>)&&(std::signed_integral<T> ||
                                   sizeof(T) < sizeof(long long)) void Text(QWidget* control,
                                                                            T& value) {
        long long wide = value;
        if (ExchangeInteger(control, wide, std::numeric_limits<T>::min(),
                            std::numeric_limits<T>::max())) {
            value = static_cast<T>(wide);
        }
    }

    // --- Validations of the value just exchanged (nothing happens while loading) --------------
    // Text length; while loading it limits the control to that many characters.
    void MaxChars(const std::string& value, int maxChars);
    void MaxChars(const QString& value, int maxChars);
    void MinMax(long long value, long long minimum, long long maximum);
    void MinMaxFloat(float value, float minimum, float maximum);
    void MinMaxDouble(double value, double minimum, double maximum);
    // A value kept in whole steps (`stepsPerUnit` of them to the unit: 10 for tenths): one
    // between two steps is refused with the two steps beside it (RefuseInexact).
    void InSteps(double value, double stepsPerUnit);
    // A whole number kept in steps of `step` (milliseconds kept as tenths of a second: 100): one
    // between two steps is refused with the two steps beside it.
    void MultipleOf(long long value, long long step);
    // The validations that follow check the value just exchanged even when the user left its
    // control alone: a field typed elsewhere changed how it is stored (a new scale).
    void CheckKeptValue();
    // A code of exactly `digits` decimal digits (an operator code, typed unseen, which the device
    // asks for digit by digit): anything else is refused, never padded, cut or read in part.
    void DecimalCode(const QString& value, int digits);

    // --- Other controls
    // --------------------------------------------------------------------------- Check box: 0
    // clear, 1 ticked, 2 undetermined (three-state boxes).
    void Check(int id, int& value);
    void Check(int id, bool& value);
    // Radio group named by its first button's number: index of the checked button, -1 for none.
    void Radio(int firstId, int& index);
    void Slider(int id, int& position);
    // Check box and slider without a number.
    void Check(QWidget* control, int& value);
    void Slider(QWidget* control, int& position);
    // Combo box by position of the selection (-1: none).
    void ComboIndex(int id, int& index);
    // Combo box by item data of the selection (-1: none; a value no item carries selects none).
    void ComboData(int id, int& data);

    // Ends the exchange as failed after a check of the caller's own (which has told the user).
    void Fail();

private:
    QWidget* Control(int id);
    // The control the next exchange works on; null (nothing happens) after a failure.
    QWidget* Take(QWidget* control);
    bool ExchangeInteger(int id, long long& value, long long minimum, long long maximum);
    bool ExchangeInteger(QWidget* control, long long& value, long long minimum, long long maximum);
    bool ExchangeReal(int id, double& value, int digits, double minimum, double maximum);
    bool ExchangeReal(QWidget* control, double& value, int digits, double minimum, double maximum);
    // Whether the exchange goes on; first refuses a number past its storage, or one its float
    // cannot hold, that no field range followed.
    bool Active();
    void RefusePastStorage(long long minimum, long long maximum);
    void RefuseInexactFloat();
    // After loading `control`: it counts as untouched from now on. While saving: whether the
    // member stays as it is (the user did not touch the control); the validations that follow
    // then pass.
    // The control was filled from `value` (none: from no single member).
    void Filled(QWidget* control, const std::optional<QVariant>& value = std::nullopt);
    // Whether `member` is not to be read from the control: the user left the control alone, or
    // brought it back to what it showed at opening, and then `member` takes the value it opened
    // with (restored_).
    template <class T>
    bool KeepsMember(QWidget* control, T& member);
    // Whether the last exchange gave its member a value.
    bool Took() const { return !kept_ || restored_; }
    bool Checking() { return Active() && saving_ && !kept_; }
    void FailWith(int stringId, const QString& arg1 = {}, const QString& arg2 = {});

    Ui& ui_;
    QWidget* window_;
    QWidget* last_ = nullptr;
    bool saving_;
    bool failed_ = false;
    bool kept_ = false;
    bool restored_ = false;
    // The storage's range of the last number read when the number lay past it: refused with the
    // field's own range when a MinMax follows, with the storage's otherwise.
    std::optional<std::pair<long long, long long>> pastStorage_;
    // A typed number its float cannot hold, with the floats on either side: refused with the
    // field's range when a MinMaxFloat follows and the number lies past it, with the two floats
    // otherwise.
    struct InexactFloat {
        double typed = 0;
        double below = 0;
        double above = 0;
        int digits = 0;
    };
    std::optional<InexactFloat> inexactFloat_;
};

// Refuses what a window's own check after the exchange found wrong between fields (a lower limit
// above the upper one): the string-table message `stringId` names the field the user typed into
// (the first of them when that is not one or none was typed), which takes the focus; `type`
// gives the message box's buttons and icon. The refusals below are told through `ui`.
void RefuseFields(Ui& ui, std::initializer_list<QWidget*> fields, int stringId, unsigned type);
// Refuses a value the field's storage cannot keep exactly, naming the field and the values next
// to it that it keeps.
void RefuseInexact(Ui& ui, QWidget* field, const QString& below, const QString& above);
// Refuses what a window's own check found wrong with `field`: the message (string-table text
// `stringId`, filled in) with the field's name before it; the focus goes to the field.
void RefuseField(Ui& ui, QWidget* field, int stringId, const QString& message);

// A decimal number as the exchange reads it: with a point or the comma German users type
// ("21,5"), blanks around; false for anything else, and for what is not finite. A point that
// groups thousands as German users write them ("1.000", "12.500") is no decimal point: such a
// text is no number either (ThousandsPoint).
bool ReadDecimal(const QString& text, double& value);
// A whole number as the exchange reads it: optional sign and decimal digits, blanks around;
// false for anything else and for what lies past a long long.
bool ReadInteger(const QString& text, long long& value);
// Whether the text groups thousands with points ("1.000", "-12.345.678"): a German user means a
// thousand times more than the decimal point would read.
bool ThousandsPoint(const QString& text);
// A float as the exchange takes it: a decimal (as ReadDecimal) within the float's range that a
// float holds as typed; false otherwise, without a word.
bool ReadFloat(const QString& text, float& value);

// Replaces %1 and %2 of a message pattern (the data-exchange messages use numbered placeholders).
QString FormatNumbered(const QString& pattern, const QString& arg1, const QString& arg2 = {});
