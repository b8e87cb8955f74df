// Field accessors: typed declarations read and write each field as its type (C and M text, N of at
// most 9 digits without decimals int32, other N double, D date, L logic); untyped ones pass values
// through. Values go to the file and come back through a plain server.
#include <gtest/gtest.h>

#include <type_traits>

#include "data/tables.h"
#include "data_fixture.h"
#include "data/order_port.h"

namespace mv {

using platform::Symbol;
using platform::Usual;

namespace {

using platform::Date;

// The accessor types, fixed at compile time.
static_assert(std::is_same_v<decltype(std::declval<DBSCHUELER_VO&>().ZUNAME_S()), std::string>);
static_assert(std::is_same_v<decltype(std::declval<DBSCHUELER_VO&>().ID_KLASSE()), int32_t>);
static_assert(std::is_same_v<decltype(std::declval<DBSCHUELER_VO&>().SCHNITT()), double>);
static_assert(std::is_same_v<decltype(std::declval<DBSCHUELER_VO&>().PROJEKTDEZ()), double>);
static_assert(std::is_same_v<decltype(std::declval<DBSCHUELER_VO&>().GEB_DATUM()), Date>);
static_assert(std::is_same_v<decltype(std::declval<DBSCHUELER_VO&>().LOB()), bool>);
static_assert(std::is_same_v<decltype(std::declval<DBKLASSEN_VO&>().LEHRER1_ID()), double>);
static_assert(std::is_same_v<decltype(std::declval<DBKLASSEN_VO&>().U_WOCHEN()), double>);
static_assert(std::is_same_v<decltype(std::declval<DBKLASSEN_VO&>().STUFE()), int32_t>);
static_assert(std::is_same_v<decltype(std::declval<DBGESAMTVERBAL_VO&>().INHALT()), std::string>);
static_assert(std::is_same_v<decltype(std::declval<DBLEHRER_MAIL&>().ADRESSE_ID()), double>);
static_assert(std::is_same_v<decltype(std::declval<DBLEHRER_MAIL&>().SEX()), int32_t>);
static_assert(std::is_same_v<decltype(std::declval<DBDECKBLAETTER_VO&>().FONTSIZE()), double>);
static_assert(std::is_same_v<decltype(std::declval<DBFORMULARE_VO&>().ID_FORM()), Usual>);
static_assert(std::is_same_v<decltype(std::declval<DBNKK_SCHUELER_VO&>().GEB_DATUM()), Usual>);

class Accessors : public testing::SchoolTree {
 protected:
  template <class T>
  void open(T& server, const char* cls) {
    ASSERT_TRUE(createDeclaredTable(*findTableClass(Symbol(cls))->info, tablePathOf(*findTableClass(Symbol(cls))->info)));
    server.INIT();
    ASSERT_TRUE(server.USED()) << server.STATUS().message();
    ASSERT_TRUE(server.APPEND());
  }
};

TEST_F(Accessors, TypedValuesRoundTripThroughTheFile) {
  {
    DBSCHUELER pupils(Usual("ignored"));
    open(pupils, "DBSCHUELER");
    EXPECT_EQ(pupils.BARCODE("0000001"), "0000001 ");
    EXPECT_EQ(pupils.ZUNAME_S(std::string(60, 'x')), std::string(50, 'x'));  // cut to the field
    EXPECT_EQ(pupils.ID_KLASSE(4711), 4711);
    EXPECT_DOUBLE_EQ(pupils.SCHNITT(2.345), 2.35);
    EXPECT_DOUBLE_EQ(pupils.PROJEKTDEZ(1.25), 1.3);
    EXPECT_EQ(pupils.GEB_DATUM(Date::fromYmd(2014, 4, 3)), Date::fromYmd(2014, 4, 3));
    EXPECT_TRUE(pupils.LOB(true));
    EXPECT_EQ(pupils.NOTE50("2-"), "2-  ");
    EXPECT_EQ(pupils.GMS_ELT_N(4), 4);
    ASSERT_TRUE(pupils.COMMIT());
  }
  platform::DBSERVER plain(file("001/MRVDaten/Schueler.dbf"));
  ASSERT_TRUE(plain.USED());
  EXPECT_EQ(plain.FIELDGET("ID_KLASSE").asInteger(), 4711);
  EXPECT_DOUBLE_EQ(plain.FIELDGET("SCHNITT").asFloat(), 2.35);
  EXPECT_EQ(plain.FIELDGET("GEB_DATUM").asDate(), Date::fromYmd(2014, 4, 3));
  EXPECT_TRUE(plain.FIELDGET("LOB").asLogic());
  EXPECT_EQ(plain.FIELDGET("NOTE50").asString(), "2-  ");
}

TEST_F(Accessors, WideNumbersAreFloatingPointAndKeepTheirDigits) {
  DBLEHRER_MAIL mail(Usual(file("001/MRVDaten/Lehrer_Mail.dbf")));
  ASSERT_TRUE(createDeclaredTable(DBLEHRER_MAIL::declaration(), file("001/MRVDaten/Lehrer_Mail.dbf")));
  mail.INIT(Usual(file("001/MRVDaten/Lehrer_Mail.dbf")));
  ASSERT_TRUE(mail.USED()) << mail.STATUS().message();
  ASSERT_TRUE(mail.APPEND());
  EXPECT_DOUBLE_EQ(mail.LEHRER_ID(9876543210.0), 9876543210.0);
  EXPECT_DOUBLE_EQ(mail.ADRESSE_ID(1234567890123456.0), 1234567890123456.0);
  EXPECT_EQ(mail.EMAIL("a@b.de").substr(0, 6), "a@b.de");
  EXPECT_TRUE(mail.AUSWAHL(true));
  EXPECT_EQ(mail.SEX(2), 2);

  DBKLASSEN klassen;
  open(klassen, "DBKLASSEN");
  EXPECT_DOUBLE_EQ(klassen.LEHRER1_ID(3000000000.0), 3000000000.0);
  EXPECT_EQ(klassen.ID_KLASSE(9999999), 9999999);
  EXPECT_EQ(klassen.BILDGANG("Gemeinschaftsschule Sekundarstufe").substr(0, 33), "Gemeinschaftsschule Sekundarstufe");
  EXPECT_EQ(klassen.NOTENTYP("Punkte (G)"), "Punkte (G) ");
}

TEST_F(Accessors, MemoTextAndLongCharacterFieldsRoundTrip) {
  const std::string rtf = "{\\rtf1\\ansicpg1\\deff0 Müller hat gut gearbeitet.\\par}";
  {
    DBGESAMTVERBAL verbal;
    open(verbal, "DBGESAMTVERBAL");
    EXPECT_EQ(verbal.INHALT(rtf), rtf);
    verbal.BARCODE("0000001");
    ASSERT_TRUE(verbal.COMMIT());
  }
  DBGESAMTVERBAL again;
  ASSERT_TRUE(again.USED());
  EXPECT_EQ(again.INHALT(), rtf);

  DBMRVTEXTE wordings;
  open(wordings, "DBMRVTEXTE");
  std::string text(500, 'a');
  EXPECT_EQ(wordings.TEXTE(text + "zu viel"), text);
  EXPECT_EQ(wordings.TEXTE_ID(12), 12);
}

TEST_F(Accessors, UntypedValuesPassThrough) {
  DBFORMULARE forms;
  open(forms, "DBFORMULARE");
  Usual id = forms.ID_FORM(Usual(10091));
  EXPECT_TRUE(id.isInteger());
  EXPECT_EQ(id.asInteger(), 10091);
  EXPECT_TRUE(forms.FONTSIZE(Usual(10.5)).isFloat());
  EXPECT_TRUE(forms.J_ZEUGNIS(Usual(true)).asLogic());
  EXPECT_EQ(forms.BESCHREIB(Usual("Jahreszeugnis")).asString().substr(0, 13), "Jahreszeugnis");
  // A value of the wrong kind is refused and the field keeps its value.
  EXPECT_EQ(forms.ID_FORM(Usual("zehn")).asInteger(), 10091);

  DBNOTENWORTE words;
  open(words, "DBNOTENWORTE");
  EXPECT_DOUBLE_EQ(words.NOTENWERT(Usual(2.5)).asFloat(), 2.5);
  EXPECT_EQ(words.NR(Usual(10)).asInteger(), 10);
}

}  // namespace
}  // namespace mv
