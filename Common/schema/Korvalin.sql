-- Structure of the race database "Korvalin".
--
-- Read from the data folder when the database is created, and compared with the database at every
-- start of the management program: what this script has and the database lacks is added, what
-- differs is rebuilt keeping the rows. Every statement ends with ";".
--
-- Value kinds: GUIDs are braced upper-case text of 38 characters (CURRENT_GUID()); times of day,
-- durations and lap times are REAL day fractions; timestamps are local ISO text
-- "yyyy-MM-ddTHH:mm:ss.zzz", dates "yyyy-MM-dd"; decoder times (usRx) are 64-bit microseconds;
-- booleans are 0/1 (TRUE/FALSE).
--
-- The last statements give each table its version number; the version of "nomi" is the version
-- of the whole structure.

-- Heats, combined classifications and stages.
CREATE TABLE batt (
  idBatt      VARCHAR(38) NOT NULL PRIMARY KEY,
  descriz     VARCHAR(100),
  idGruppo    INTEGER DEFAULT 0,
  tipoG       INTEGER DEFAULT 0,
  tipoQ       INTEGER DEFAULT 0,
  valQ        REAL DEFAULT 0,
  vediQ       BOOLEAN DEFAULT FALSE,
  campoQ      VARCHAR(30),
  finale      INTEGER DEFAULT 0,
  nFinale     INTEGER DEFAULT 0,
  codFinale   VARCHAR(20),
  settore     INTEGER DEFAULT 0,
  opzioni     INTEGER DEFAULT 0,
  tMinimo     REAL DEFAULT 0,
  tWup        REAL DEFAULT 0,
  tMin        REAL DEFAULT 0,
  tMax        REAL DEFAULT 0,
  tDurata     REAL DEFAULT 0,
  gDurata     INTEGER DEFAULT 0,
  tDurataDrv  REAL DEFAULT 0,
  orario      TIMESTAMP,
  oraInizio   TIMESTAMP,
  oraFine     TIMESTAMP,
  nMedia      INTEGER DEFAULT 0,
  tpMerge     INTEGER DEFAULT 0,
  inUso       BOOLEAN DEFAULT FALSE,
  note        TEXT,
  temp        VARCHAR(30),
  meteo       VARCHAR(30),
  track       VARCHAR(30),
  descQ       TEXT
);
CREATE INDEX batt_gruppo ON batt (idGruppo, orario);

-- Entries of a heat, in grid order.
CREATE TABLE linkBatt (
  idBatt      VARCHAR(38) NOT NULL,
  idNome      INTEGER NOT NULL,
  nPilota     INTEGER DEFAULT 0,
  tempoPrn    VARCHAR(30),
  idRisBatt   VARCHAR(38),
  PRIMARY KEY (idBatt, idNome)
);
CREATE INDEX linkBatt_ord ON linkBatt (idBatt, nPilota);

-- Result of one competitor in one heat.
CREATE TABLE gara (
  idBatt      VARCHAR(38) NOT NULL,
  idNome      INTEGER NOT NULL,
  posiz       INTEGER DEFAULT 0,
  giri        INTEGER DEFAULT 0,
  tempo       REAL DEFAULT 0,
  meglio      REAL DEFAULT 0,
  nMeglio     INTEGER DEFAULT 0,
  mediaO      REAL DEFAULT 0,
  puntiO      REAL DEFAULT 0,
  media       REAL DEFAULT 0,
  punti       REAL DEFAULT 0,
  gap         REAL DEFAULT 0,   -- date-time as days: a time below one day, or whole laps behind
  primo       REAL DEFAULT 0,
  flDSQ       BOOLEAN DEFAULT FALSE,
  flDNS       BOOLEAN DEFAULT FALSE,
  flDNQ       BOOLEAN DEFAULT FALSE,
  flDNF       BOOLEAN DEFAULT FALSE,
  veloce      REAL DEFAULT 0,
  nVeloce     INTEGER DEFAULT 0,
  scarto1T    REAL DEFAULT 0,
  scarto1I    INTEGER DEFAULT 0,
  scarto2T    REAL DEFAULT 0,
  scarto2I    INTEGER DEFAULT 0,
  PRIMARY KEY (idBatt, idNome)
);
CREATE INDEX gara_posiz ON gara (idBatt, posiz);

-- Laps, flags, pit rows, driver changes, corrections and penalties: the event log of a race.
CREATE TABLE giri (
  idx         VARCHAR(38) NOT NULL PRIMARY KEY DEFAULT (CURRENT_GUID()),
  prog        INTEGER NOT NULL DEFAULT 0,
  idBatt      VARCHAR(38) NOT NULL,
  idNome      INTEGER DEFAULT 0,
  idPass      VARCHAR(38),
  tipo        INTEGER DEFAULT 0,
  giro        INTEGER DEFAULT 0,
  tempo       REAL DEFAULT 0,
  corrT       REAL DEFAULT 0,
  usRx        BIGINT DEFAULT 0,
  orario      TIMESTAMP DEFAULT (strftime('%Y-%m-%dT%H:%M:%f', 'now', 'localtime')),
  transp      INTEGER DEFAULT 0,
  invalid     BOOLEAN DEFAULT FALSE,
  invalidMan  BOOLEAN DEFAULT FALSE,
  noTime      BOOLEAN DEFAULT FALSE,
  manu        BOOLEAN DEFAULT FALSE,
  nota        VARCHAR(200),
  hits        INTEGER DEFAULT 0,
  strength    INTEGER DEFAULT 0,
  batLow      BOOLEAN DEFAULT FALSE,
  I1          REAL DEFAULT 0,
  I2          REAL DEFAULT 0,
  I3          REAL DEFAULT 0,
  I4          REAL DEFAULT 0,
  V1          REAL DEFAULT 0,
  V2          REAL DEFAULT 0,
  posiz       INTEGER DEFAULT 0,
  idPilotaT   INTEGER DEFAULT 0,
  hideFC      BOOLEAN DEFAULT FALSE,
  wup         BOOLEAN DEFAULT FALSE
);
CREATE INDEX giri_indOrd ON giri (idBatt, prog);
CREATE INDEX giri_nome ON giri (idBatt, idNome, prog);
CREATE INDEX giri_pass ON giri (idPass);

-- Every raw passing received from a decoder.
CREATE TABLE passaggi (
  idx         VARCHAR(38) NOT NULL PRIMARY KEY DEFAULT (CURRENT_GUID()),
  nDeco       INTEGER DEFAULT 0,
  progDeco    INTEGER DEFAULT 0,
  transp      INTEGER DEFAULT 0,
  usRx        BIGINT DEFAULT 0,
  orario      TIMESTAMP DEFAULT (strftime('%Y-%m-%dT%H:%M:%f', 'now', 'localtime')),
  tempo       REAL DEFAULT 0,
  tick        INTEGER DEFAULT 0,
  hits        INTEGER DEFAULT 0,
  strength    INTEGER DEFAULT 0,
  volt        REAL DEFAULT 0,
  temp        INTEGER DEFAULT 0,
  batLow      BOOLEAN DEFAULT FALSE
);
CREATE INDEX passaggi_indOrd ON passaggi (usRx);
CREATE INDEX passaggi_transp ON passaggi (transp, usRx);

-- Sector times; open rows (idGiro all zeros) belong to the lap still running.
CREATE TABLE interm (
  idGiro      VARCHAR(38) NOT NULL DEFAULT '{00000000-0000-0000-0000-000000000000}',
  idPass      VARCHAR(38),
  tipo        INTEGER DEFAULT 0,
  tempo       REAL DEFAULT 0,
  corrT       REAL DEFAULT 0,
  transp      INTEGER DEFAULT 0
);
CREATE INDEX interm_giro ON interm (idGiro, tipo);
CREATE INDEX interm_transp ON interm (transp, idGiro, tipo);

-- Speed-trap speeds; open rows as in interm.
CREATE TABLE veloci (
  idPass      VARCHAR(38),
  idGiro      VARCHAR(38) NOT NULL DEFAULT '{00000000-0000-0000-0000-000000000000}',
  tipo        INTEGER DEFAULT 0,
  vel         REAL DEFAULT 0,
  transp      INTEGER DEFAULT 0,
  usRx        BIGINT DEFAULT 0
);
CREATE INDEX veloci_giro ON veloci (idGiro, tipo);
CREATE INDEX veloci_transp ON veloci (transp, idGiro, tipo);

-- Competitors and teams. The identity restarts at 1 when the list is emptied.
CREATE TABLE nomi (
  idx         INTEGER PRIMARY KEY AUTOINCREMENT,
  nome        VARCHAR(50),
  cognome     VARCHAR(50),
  nick        VARCHAR(50),
  citta       VARCHAR(50),
  indirizzo   VARCHAR(100),
  telefono    VARCHAR(30),
  email       VARCHAR(100),
  naz         VARCHAR(3),
  natoil      DATE,
  natoa       VARCHAR(50),
  numGara     VARCHAR(10),
  note        TEXT,
  tag         VARCHAR(50),
  team        VARCHAR(50),
  licenza     VARCHAR(30),
  docnum      VARCHAR(30),
  categ       VARCHAR(50),
  mezzo       VARCHAR(50),
  classe      VARCHAR(50),
  gomme       VARCHAR(50),
  gruppo      VARCHAR(50),
  club        VARCHAR(50),
  user1       VARCHAR(50),
  user2       VARCHAR(50),
  user3       VARCHAR(50),
  user4       VARCHAR(50),
  flTeam      BOOLEAN DEFAULT FALSE,
  display     INTEGER DEFAULT 0,
  flNoTempi   BOOLEAN DEFAULT FALSE,
  verificato  BOOLEAN DEFAULT FALSE,
  escluso     BOOLEAN DEFAULT FALSE,
  idTeam      INTEGER DEFAULT 0
);
CREATE INDEX nomi_nome ON nomi (cognome, nome);
CREATE INDEX nomi_numGara ON nomi (numGara);

-- Transponders of a competitor; prog 1 is the main one.
CREATE TABLE linkTransp (
  idNome      INTEGER NOT NULL,
  transp      INTEGER NOT NULL,
  prog        INTEGER DEFAULT 1
);
CREATE INDEX linkTransp_ind1 ON linkTransp (idNome, prog);
CREATE INDEX linkTransp_transp ON linkTransp (transp);

-- Known transponders with their short codes.
CREATE TABLE transp (
  idx         INTEGER PRIMARY KEY AUTOINCREMENT,
  transp      INTEGER DEFAULT 0,
  rapido      VARCHAR(20),
  descriz     VARCHAR(100)
);
CREATE INDEX transp_transp ON transp (transp);
CREATE INDEX transp_rapido ON transp (rapido);

-- Heat groups; a name is unique without regard to letter case.
CREATE TABLE gruppi (
  idGruppo    INTEGER PRIMARY KEY AUTOINCREMENT,
  gruppo      VARCHAR(100) NOT NULL COLLATE NOCASE UNIQUE,
  ordine      INTEGER DEFAULT 0
);
CREATE INDEX gruppi_indOrd ON gruppi (ordine);

-- Heats that form a combined heat, in member order.
CREATE TABLE linkMerge (
  idMerge     VARCHAR(38) NOT NULL,
  idBatt      VARCHAR(38) NOT NULL,
  prog        INTEGER DEFAULT 0
);
CREATE INDEX linkMerge_ord ON linkMerge (idMerge, prog);
CREATE INDEX linkMerge_batt ON linkMerge (idBatt);

-- Passings of remote timing posts.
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
  toSend      BOOLEAN DEFAULT FALSE,
  nota        VARCHAR(200),
  batLow      BOOLEAN DEFAULT FALSE
);
CREATE INDEX posto_indOrd ON posto (idBatt, usRx);
CREATE INDEX posto_nome ON posto (idBatt, idNome, giro);
-- The race view reads the passings still due, every heat's highest sector and all passings
-- newest first, each without a scan of the table.
CREATE INDEX posto_toSend ON posto (toSend);
CREATE INDEX posto_settore ON posto (idBatt, settore);
CREATE INDEX posto_usRx ON posto (usRx, idx);

-- Landing table of a passings import from the posts: the columns of posto.
CREATE TABLE ImportPosto (
  idx         VARCHAR(38) NOT NULL PRIMARY KEY,
  prog        INTEGER DEFAULT 0,
  idBatt      VARCHAR(38),
  idNome      INTEGER DEFAULT 0,
  transp      INTEGER DEFAULT 0,
  tipo        INTEGER DEFAULT 0,
  settore     INTEGER DEFAULT 0,
  giro        INTEGER DEFAULT 0,
  usRx        BIGINT DEFAULT 0,
  corrT       BIGINT DEFAULT 0,
  orario      TIMESTAMP,
  hits        INTEGER DEFAULT 0,
  strength    INTEGER DEFAULT 0,
  volt        REAL DEFAULT 0,
  temp        INTEGER DEFAULT 0,
  invalid     BOOLEAN DEFAULT FALSE,
  manu        BOOLEAN DEFAULT FALSE,
  toSend      BOOLEAN DEFAULT FALSE,
  nota        VARCHAR(200),
  batLow      BOOLEAN DEFAULT FALSE
);

-- Which lap row a post passing became.
CREATE TABLE linkPosto (
  idPosto     VARCHAR(38) NOT NULL,
  idGiro      VARCHAR(38) NOT NULL
);
CREATE INDEX linkPosto_posto ON linkPosto (idPosto);
CREATE INDEX linkPosto_giro ON linkPosto (idGiro);

-- Settings shared by every program; a key is found without regard to letter case.
CREATE TABLE imposta (
  campo       VARCHAR(50) NOT NULL COLLATE NOCASE PRIMARY KEY,
  valore      TEXT,
  valb        BLOB
);

-- Points scales and their points per position.
CREATE TABLE impostaPuntiT (
  idx         VARCHAR(38) NOT NULL PRIMARY KEY DEFAULT (CURRENT_GUID()),
  descriz     VARCHAR(100),
  puntiDSQ    REAL DEFAULT 0,
  puntiDNS    REAL DEFAULT 0,
  puntiDNF    REAL DEFAULT 0,
  puntiDNQ    REAL DEFAULT 0,
  cresce      BOOLEAN DEFAULT FALSE
);
CREATE INDEX impostaPuntiT_indOrd ON impostaPuntiT (descriz);

CREATE TABLE impostaPunti (
  idPunti     VARCHAR(38) NOT NULL,
  posiz       INTEGER NOT NULL DEFAULT 0,
  punti       REAL DEFAULT 0
);
CREATE INDEX impostaPunti_ord ON impostaPunti (idPunti, posiz);

-- Predefined penalties, in list order.
CREATE TABLE impena (
  idx         VARCHAR(38) NOT NULL PRIMARY KEY DEFAULT (CURRENT_GUID()),
  ordProg     INTEGER DEFAULT 0,
  titolo      VARCHAR(100),
  testo       TEXT,
  tempo       REAL DEFAULT 0,
  giri        INTEGER DEFAULT 0,
  posiz       INTEGER DEFAULT 0,
  tpAuto      INTEGER DEFAULT 0
);
CREATE INDEX impena_ind1 ON impena (ordProg);

-- Competitor photos and documents.
CREATE TABLE nomiImg (
  idNome      INTEGER NOT NULL PRIMARY KEY,
  immagine    BLOB
);

CREATE TABLE nomiDoc (
  idnome      INTEGER NOT NULL,
  nProg       INTEGER NOT NULL DEFAULT 1,
  dataora     TIMESTAMP,
  doc         BLOB,
  PRIMARY KEY (idnome, nProg)
);

-- Countries (filled by country.sql).
CREATE TABLE country (
  iso3        VARCHAR(3) NOT NULL PRIMARY KEY,
  country     VARCHAR(100),
  flag16      BLOB,
  flag24      BLOB
);

-- Track layouts and the points of their paths.
CREATE TABLE piste (
  idx         VARCHAR(38) NOT NULL PRIMARY KEY DEFAULT (CURRENT_GUID()),
  nome        VARCHAR(100),
  disegno     BLOB
);
CREATE INDEX piste_nome ON piste (nome);

CREATE TABLE pisteXY (
  idPista     VARCHAR(38) NOT NULL,
  prog        INTEGER NOT NULL DEFAULT 0,
  posX        INTEGER DEFAULT 0,
  posY        INTEGER DEFAULT 0
);
CREATE INDEX pisteXY_ord ON pisteXY (idPista, prog);

-- Version numbers of the tables.
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('batt', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('linkBatt', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('gara', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('giri', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('passaggi', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('interm', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('veloci', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('nomi', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('linkTransp', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('transp', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('gruppi', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('linkMerge', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('posto', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('ImportPosto', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('linkPosto', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('imposta', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('impostaPuntiT', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('impostaPunti', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('impena', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('nomiImg', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('nomiDoc', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('country', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('piste', 1.13);
INSERT OR REPLACE INTO kvl_tables (name, version) VALUES ('pisteXY', 1.13);
