#pragma once
// How a control's position and a data byte convert into each other. Pure functions, no Qt:
// the editor's binder walks tables of these fields, and the tests check them as tables.
//
// A position is what the control shows: an item index for lists, radio groups and page
// controls (NoPosition when none is shown), a number for up-downs, 0 or 1 for check boxes.
// Every byte written keeps bit 7 clear; a list-kind position of NoPosition writes nothing.

#include "model/DataLayouts.h"

namespace tolvar_model {

enum class Encoding {
    Index,        // list: item number = byte
    Value,        // up-down: position = byte
    ValuePlus64,  // up-down: position = byte - 64
    Flag,         // check box: checked when byte != 0, written as 1 or 0
    Radio,        // radio group: item number = byte
    Page,         // page control: page number = byte
};

inline constexpr int NoPosition = -1;

// One control's field: where it lives in the block and how it is encoded. For list kinds
// (Index, Radio, Page) the items are 0..max; for up-downs the positions are min..max. A field
// that shares its byte names its bits; the field's value is then those bits, shifted down.
struct ByteField {
    int offset = 0;
    Encoding encoding = Encoding::Value;
    int min = 0;
    int max = 127;
    BitField bits{0, 0};  // mask 0: the whole byte

    bool HasBits() const { return bits.mask != 0; }
    bool IsListKind() const {
        return encoding == Encoding::Index || encoding == Encoding::Radio ||
               encoding == Encoding::Page;
    }
};

// Field constructors, so tables read as one line per control.
constexpr ByteField IndexField(int offset, int itemCount) {
    return {offset, Encoding::Index, 0, itemCount - 1, {0, 0}};
}
constexpr ByteField RadioField(int offset, int itemCount) {
    return {offset, Encoding::Radio, 0, itemCount - 1, {0, 0}};
}
constexpr ByteField PageField(int offset, int pageCount) {
    return {offset, Encoding::Page, 0, pageCount - 1, {0, 0}};
}
constexpr ByteField ValueField(int offset, int min, int max) {
    return {offset, Encoding::Value, min, max, {0, 0}};
}
constexpr ByteField Plus64Field(int offset, int min, int max) {
    return {offset, Encoding::ValuePlus64, min, max, {0, 0}};
}
constexpr ByteField FlagField(int offset) {
    return {offset, Encoding::Flag, 0, 1, {0, 0}};
}
// The same field kinds on some bits of a byte.
constexpr ByteField OnBits(ByteField field, BitField bits) {
    field.bits = bits;
    return field;
}

// The field's raw value in the byte (its bits, or the whole byte).
unsigned RawValue(const ByteField& field, unsigned char byte);

// Byte to position. Lists show NoPosition for a value past their items; up-downs show the
// nearest end of their range; check boxes show 1 for any non-zero value.
int DecodePosition(const ByteField& field, unsigned char byte);

// Position to byte, given the byte as it was. A list-kind NoPosition, or a list position past
// the items, keeps the byte; up-down positions are clamped to the range first; a check box
// writes 1 or 0. Bits outside a bit field are kept; bit 7 is always clear.
unsigned char EncodePosition(const ByteField& field, int position, unsigned char previous);

// Block helpers: decode from / encode into data[field.offset].
int Decode(const ByteField& field, const unsigned char* data);
void Encode(const ByteField& field, int position, unsigned char* data);

}  // namespace tolvar_model
