#pragma once
// Built-in custom output templates, named after other makers' indicators, the
// maker's own format and a weight-only format for PLCs. A template is chosen
// by the tag of its radio button on the Load tab.
#include "customoutput/OutputControls.h"

#include <QString>

namespace dalmet::customoutput {

enum TemplateTag {
    kNorvaneTag = 4567, // the maker's own; Toledo shares it
    kToledoTag = 4567,
    kCardinalTag = 4568,
    kWeightronixTag = 4569,
    kCondecTag = 4570,
    kPlcTag = 4571,
    kPowerShipTag = 4572, // never offered; has no template
};

// Fixed decimal places that suit the scale's calibration: from the Primary
// Units index (0 lb, 1 kg, 2 oz, 3 g; anything else as lb) and the index in
// that unit's Division Size list (smallest division first). No division
// selected (-1) gives "0".
QString fixedDecimalsFor(int primaryUnit, int divisionIndex);

// Applies the template of tag to the controls: the common settings, then the
// template's own; the wrapper codes and box captions follow the wrapper
// entries. Returns the template's stream format, or a null string for a tag
// without a template (then only the common settings are applied).
QString applyTemplate(OutputControls& c, int tag, const QString& calibratedDecimals);

// The maker's template stored into a definition that holds the initial lines,
// as a new parameter set has it on both ports.
QStringList makerTemplateDefinition();

} // namespace dalmet::customoutput
