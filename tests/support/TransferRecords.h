#pragma once
// A complete ten-record parameter set as the indicator sends it (two custom
// outputs), typed by hand, and small file helpers for the transfer tests.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace testrecords {

constexpr char STX = 0x02;
constexpr char EOT = 0x04;
constexpr char ACK = 0x06;
constexpr char NAK = 0x15;

inline const QByteArray kTenRecords =
    "[CFG],0,2,1,1,0,0,0,0,\"Barrels\",1.0,1.000,0,1,3,3,1,2,02,3,1,1,2,1,1,3,3,2,2,\r\n"
    "[CAL],5000,1,4,4,1.0000,1,2,\r\n"
    "[ANY],1,1,1,1,0,\r\n"
    "[420],0,5000,1,1,0,0,\r\n"
    "[TKT],t,10,6,d,10,8,G,12,8,T,14,8,N,16,8,\r\n"
    "[PRN],1,1,12,1,\r\n"
    "[CST],<A><B><C><G><T>,\r\n"
    "[CFM],0,0,0,6,0,0,0,0,1,0,0,4,0D,W<D>,2,02,3,0D,0,20,lb,kg,M,O,GR,TA,NT,,I,\r\n"
    "[CS2],<W><S>[ ]<U>[ ]<M>[  ],\r\n"
    "[CF2],0,1,0,7,1,1,1,2,1,0,0,0,0D,,2,02,4,0D,0,20,LB,KG,MO,OR,G,T,N,OK,IN,\r\n";

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace testrecords
