#pragma once

#include <QString>
#include <QtGlobal>

#include <span>

namespace zem {

// The card-payment networks; the values are the numbers the settings file keeps in giSetVan.
enum class VanNetwork : qint32 {
    Kicc = 1,
    None = 3, // "없음": no card network
    Fdk = 4,
    Smartro = 5,
    Nice = 9,
    Kis = 10,
};

// One card company of a card-payment network's own code list.
struct CardIssuer
{
    qint32 code;
    const char *name;
};

// What the till knows of one network.
struct CardNetwork
{
    VanNetwork network;
    const char *name; // on the receipt and in the main window's title; "" for none
    std::span<const CardIssuer> issuers; // the card companies written into ExtCode
    qint32 bcCardCode; // BC card among the issuers; 0 for none
    bool barcodePay; // Kakao Pay and Zero Pay barcodes
    bool signature; // the sign pad takes signatures and typed numbers

    QString displayName() const { return QString::fromLatin1(name); }
    bool isBcCard(qint32 company) const { return bcCardCode != 0 && company == bcCardCode; }
};

// The network of a stored setting number; a number of no network is none.
VanNetwork vanNetwork(qint32 setting);
// The network of giSetVan.
VanNetwork vanNetwork();
const CardNetwork &cardNetwork(VanNetwork network);
// The row of giSetVan.
const CardNetwork &cardNetwork();
// Every row, none last.
std::span<const CardNetwork> cardNetworks();

} // namespace zem
