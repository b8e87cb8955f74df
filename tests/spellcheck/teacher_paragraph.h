// A teacher's paragraph of 53 words with nine misspellings, for the tests and benchmarks that check
// German text with the built dictionary.
#pragma once

namespace mv::spellcheck {

inline constexpr const char* kTeacherParagraph =
    "Die Schülerin hat in diesem Schuljahr große Fortschrite gemacht. Sie arbeitet im Unterricht aufmerksamm mit "
    "und erledigt ihre Hausaufgabben zuverläsig. Beim Lesen zeigt sie ein flüsiges Tempo, und ihre "
    "Rechtschreibunng hat sich deutlich verbessert. Gegenüber ihren Mitschühlern verhält sie sich freundlich und "
    "hilfsbereit. Im Fach Mathemathik löst sie schwirige Aufgaben selbstständig. Weiter so!";
inline constexpr int kTeacherParagraphWords = 53;

}  // namespace mv::spellcheck
