// TEXTPARSE: adapts a wording, which is stored in the masculine form, to a girl by replacing its
// pronouns, possessives and the word "Schüler" with their feminine forms.
#pragma once

#include <string>
#include <string_view>

namespace mv {

// For sex code "w": the text with these forms replaced throughout, case-sensitively, in this order:
// "der Schüler"/"Der Schüler" (the whole word) → "die Schülerin"/"Die Schülerin"; " er " → " sie ";
// " er," → " sie,"; " ihm " → " ihr "; " ihm," → " ihr,"; " ihn " → " sie "; " seine " → " ihre ";
// " seinen " → " ihren "; " seinem " → " ihrem "; " seiner " → " ihrer "; " seines " → " ihres ";
// " sein " → " ihr " (not the verb: after "zu" or before a conjunction or auxiliary it stays);
// "r Schüler" (the whole word) → " Schülerin", so an adjective's ending follows ("guter Schüler" →
// "gute Schülerin"); " war ein " → " war eine "; "Ihm " → "Ihr "; "Sein " → "Ihr "; "Seine " → "Ihre ".
// Words that only begin with "Schüler" ("Schülerzeitung", "Schülers") are left alone. Any other sex
// code gives the text unchanged; an empty text gives "".
std::string TEXTPARSE(std::string_view text, std::string_view sex);

}  // namespace mv
