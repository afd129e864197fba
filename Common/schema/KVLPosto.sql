-- Structure of a timing post's own database "KVLPosto".
--
-- Read from the data folder when the post's database is created, and compared with it at every
-- start of the post. The heats, their drivers, the competitors, their transponders and the
-- settings are copies of the station's tables of the same names (only columns the station has);
-- posto holds the post's passings, every column of the station's posto plus the revision.
-- Every statement ends with ";". Value kinds as in Korvalin.sql.

-- Heats assigned to the posts, copied from the station.
CREATE TABLE batt (
  idBatt      VARCHAR(38) NOT NULL PRIMARY KEY,
  descriz     VARCHAR(100),
  tipoG       INTEGER DEFAULT 0,
  settore     INTEGER DEFAULT 0,
  orario      TIMESTAMP,
  opzioni     INTEGER DEFAULT 0,
  note        TEXT,
  oraInizio   TIMESTAMP,
  oraFine     TIMESTAMP,
  tMinimo     REAL DEFAULT 0
);

-- Drivers of each heat, copied.
CREATE TABLE linkBatt (
  idBatt      VARCHAR(38) NOT NULL,
  idNome      INTEGER NOT NULL,
  nPilota     INTEGER DEFAULT 0,
  PRIMARY KEY (idBatt, idNome)
);

-- Competitors, copied.
CREATE TABLE nomi (
  idx         INTEGER PRIMARY KEY,
  nome        VARCHAR(50),
  cognome     VARCHAR(50),
  nick        VARCHAR(50),
  numGara     VARCHAR(10),
  naz         VARCHAR(3),
  classe      VARCHAR(50),
  categ       VARCHAR(50),
  licenza     VARCHAR(30)
);

-- Transponders of the competitors, copied.
CREATE TABLE linkTransp (
  idNome      INTEGER NOT NULL,
  transp      INTEGER NOT NULL,
  prog        INTEGER DEFAULT 1
);
CREATE INDEX linkTransp_transp ON linkTransp (transp);

-- Settings, copied.
CREATE TABLE imposta (
  campo       VARCHAR(50) NOT NULL COLLATE NOCASE PRIMARY KEY,
  valore      TEXT
);

-- The post's passings. toSend: not yet at the station. rev: raised by every change of the row
-- (never sent), so that the upload clears toSend only on a row nobody changed meanwhile.
CREATE TABLE posto (
  idx         VARCHAR(38) NOT NULL PRIMARY KEY DEFAULT (CURRENT_GUID()),
  prog        INTEGER DEFAULT 0,
  idBatt      VARCHAR(38),
  idNome      INTEGER DEFAULT 0,
  transp      INTEGER DEFAULT 0,
  tipo        INTEGER DEFAULT 0,
  settore     INTEGER DEFAULT 0,
  giro        INTEGER DEFAULT 0,
  usRx        BIGINT DEFAULT 0,
  corrT       BIGINT DEFAULT 0,
  orario      TIMESTAMP DEFAULT (strftime('%Y-%m-%dT%H:%M:%f', 'now', 'localtime')),
  hits        INTEGER DEFAULT 0,
  strength    INTEGER DEFAULT 0,
  volt        REAL DEFAULT 0,
  temp        INTEGER DEFAULT 0,
  invalid     BOOLEAN DEFAULT FALSE,
  manu        BOOLEAN DEFAULT FALSE,
  toSend      BOOLEAN DEFAULT TRUE,
  nota        VARCHAR(200),
  batLow      BOOLEAN DEFAULT FALSE,
  rev         INTEGER DEFAULT 0
);
CREATE INDEX indOrd ON posto (idBatt, prog);
CREATE INDEX posto_nome ON posto (idBatt, idNome, giro);
CREATE INDEX posto_transp ON posto (idBatt, transp, giro);
CREATE INDEX posto_nomeRx ON posto (idNome, usRx);
CREATE INDEX posto_transpRx ON posto (transp, usRx);
CREATE INDEX posto_toSend ON posto (toSend);
CREATE TRIGGER posto_rev AFTER UPDATE ON posto FOR EACH ROW WHEN NEW.rev IS OLD.rev
BEGIN
  UPDATE posto SET rev = OLD.rev + 1 WHERE idx = NEW.idx;
END;

-- Manual passings deleted at the post that the station still has to delete.
CREATE TABLE postoDel (
  idx         VARCHAR(38) NOT NULL PRIMARY KEY
);

-- Countries (filled by country.sql).
CREATE TABLE country (
  iso3        VARCHAR(3) NOT NULL PRIMARY KEY,
  country     VARCHAR(100),
  flag16      BLOB,
  flag24      BLOB
);

-- Version numbers of the tables.
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('batt', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('linkBatt', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('nomi', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('linkTransp', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('imposta', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('posto', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('postoDel', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('country', 1.13);
