/*
 * Holds one tool row as plain values: the constructor fills them from JSON, and the getters and
 * setters work on the same private fields. Lookups hand out pointers to these records, so a value
 * set through one pointer is seen by later lookups of the same tool. Text and list getters return
 * copies, so changing a returned list leaves the record as it was.
 */
#pragma once
// config/Props.json: one tool of the station screens.

#include <rapidjson/document.h>

#include <string>
#include <utility>
#include <vector>

class Props final {
  public:
    // A missing or mistyped number comes out as 0 and a missing text as empty, so a faulty row
    // still gives a record.
    explicit Props(const rapidjson::Value& element);

    virtual int getID() const { return id_; }
    virtual void setID(int value) { id_ = value; }
    // unlock flag and video reward key
    virtual std::string getKey() const { return key_; }
    virtual void setKey(std::string value) { key_ = std::move(value); }
    // 0 free, 1 rewarded video, 2 coins
    virtual int getLockType() const { return lockType_; }
    // Changes the record in memory only; the JSON table is not written.
    virtual void setLockType(int value) { lockType_ = value; }
    // kind of tool
    virtual int getPType() const { return pType_; }
    virtual void setPType(int value) { pType_ = value; }
    // what a washing tool does, 1 to 4
    virtual int getOperatePType() const { return operatePType_; }
    virtual void setOperatePType(int value) { operatePType_ = value; }
    // strength of a washing tool
    virtual int getSustain() const { return sustain_; }
    virtual void setSustain(int value) { sustain_ = value; }
    // timeline of the tool's model
    virtual std::string getAniFile() const { return aniFile_; }
    virtual void setAniFile(std::string value) { aniFile_ = std::move(value); }
    // [0] idle, [1] working
    virtual std::vector<std::string> getAniNames() const { return aniNames_; }
    virtual void setAniNames(std::vector<std::string> value) { aniNames_ = std::move(value); }
    // [0] icon
    virtual std::vector<std::string> getPic() const { return pic_; }
    virtual void setPic(std::vector<std::string> value) { pic_ = std::move(value); }
    virtual int getPrice() const { return price_; }
    virtual void setPrice(int value) { price_ = value; }
    virtual int getOutPut() const { return outPut_; }
    virtual void setOutPut(int value) { outPut_ = value; }
    virtual int getMsgId() const { return msgId_; }
    virtual void setMsgId(int value) { msgId_ = value; }

  private:
    int id_ = 0;
    std::string key_;
    int lockType_ = 0;
    int pType_ = 0;
    int operatePType_ = 0;
    int sustain_ = 0;
    std::string aniFile_;
    std::vector<std::string> aniNames_;
    std::vector<std::string> pic_;
    int price_ = 0;
    int outPut_ = 0;
    int msgId_ = 0;
};
